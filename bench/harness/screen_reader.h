/* Reads what a program writes to its terminal: keeps the plain text, drops
 * control sequences, and counts the cursor position queries (ESC [ 6 n). */
#ifndef VERSW_BENCH_SCREEN_READER_H
#define VERSW_BENCH_SCREEN_READER_H

#include <stddef.h>

struct screen_reader {
    int state;
    char params[32];
    size_t param_count;
    char text[16384];
    size_t text_length;
    int pending_queries;
};

void screen_reader_init(struct screen_reader* r);
void screen_reader_feed(struct screen_reader* r, const unsigned char* bytes, size_t count);
int screen_reader_shows(const struct screen_reader* r, const char* line);

#endif
