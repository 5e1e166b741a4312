/* A small terminal output scanner: enough of ECMA-48 to tell text from
 * control sequences, across read boundaries. */
#include "screen_reader.h"

#include <string.h>

/* Sorts terminal output byte by byte with a small state machine; its state and parameters live in
   the struct, so a sequence may be split between two feeds. Text is appended to one buffer without
   line ends or cursor movement, and screen_reader_shows searches that buffer. TEXT must stay 0,
   since screen_reader_init only zeroes the struct. */
enum {
    TEXT,
    ESCAPE,       /* after ESC */
    ESCAPE_MORE,  /* ESC with intermediates, e.g. ESC ( B */
    CSI,          /* ESC [ parameters, intermediates, final */
    STRING,       /* OSC, DCS, APC, PM, SOS: up to BEL or ST */
    STRING_ESCAPE /* ESC inside a string: ST when '\' follows */
};

void screen_reader_init(struct screen_reader* r) {
    memset(r, 0, sizeof *r);
}

static void keep_text(struct screen_reader* r, unsigned char byte) {
    /* Keeps at most 16383 bytes and drops what comes later. */
    if (r->text_length + 1 < sizeof r->text) r->text[r->text_length++] = (char)byte;
}

static void end_csi(struct screen_reader* r, unsigned char final) {
    /* The parameters must be exactly "6": ESC [ ? 6 n has two bytes there and is not counted. */
    if (final == 'n' && r->param_count == 1 && r->params[0] == '6') r->pending_queries++;
}

static void feed_text(struct screen_reader* r, unsigned char b) {
    if (b == 0x1b)
        r->state = ESCAPE;
    else if (b >= 0x20 && b != 0x7f)
        keep_text(r, b);
}

static void feed_escape(struct screen_reader* r, unsigned char b) {
    r->param_count = 0;
    if (b == '[')
        r->state = CSI;
    else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X')
        r->state = STRING;
    else if (b >= 0x20 && b <= 0x2f)
        r->state = ESCAPE_MORE;
    else
        r->state = TEXT;
}

static void feed_csi(struct screen_reader* r, unsigned char b) {
    if (b >= 0x40 && b <= 0x7e) {
        end_csi(r, b);
        r->state = TEXT;
    } else if (b >= 0x20 && b <= 0x3f) {
        /* Past 32 bytes the rest is ignored, but the sequence is still followed to its final byte. */
        if (r->param_count < sizeof r->params) r->params[r->param_count++] = (char)b;
    } else if (b == 0x1b) {
        r->state = ESCAPE;
    }
}

static void feed_byte(struct screen_reader* r, unsigned char b) {
    switch (r->state) {
        case TEXT:
            feed_text(r, b);
            break;
        case ESCAPE:
            feed_escape(r, b);
            break;
        case ESCAPE_MORE:
            if (b >= 0x30 && b <= 0x7e) r->state = TEXT;
            break;
        case CSI:
            feed_csi(r, b);
            break;
        case STRING:
            if (b == 0x07) r->state = TEXT;
            if (b == 0x1b) r->state = STRING_ESCAPE;
            break;
        default: /* STRING_ESCAPE */
            /* An ESC followed by anything else does not end the string. */
            r->state = b == '\\' ? TEXT : STRING;
            break;
    }
}

void screen_reader_feed(struct screen_reader* r, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) feed_byte(r, bytes[i]);
}

int screen_reader_shows(const struct screen_reader* r, const char* line) {
    return memmem(r->text, r->text_length, line, strlen(line)) != NULL;
}
