// Arbitrary bytes from a terminal into the key decoder, one at a time as
// the keyboard feeds it, with the escape wait running out at arbitrary
// points, under terminal types whose terminfo entries differ in their key
// strings: xterm's, rxvt's, the Linux console's (F1 as ESC [ [ A) and
// screen's (old-style mouse reports as key_mouse). Every key string must be
// one that poll key may return, none may come from a report, every wait is
// one of the decoder's two, and no byte may stay held once the wait has run
// out for good.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "runtime/extended_keys.h"
#include "runtime/posix/keys/decoder.h"

namespace {

using versw::KeyString;
using versw::posix::KeyDecoder;
using versw::posix::KeyStep;

// A key or report taken: only a key has a key string.
void check(KeyStep step, const KeyString& key) {
    if (step != KeyStep::key && step != KeyStep::report) abort();
    if (key.length > 0 && step != KeyStep::key) abort();
    switch (key.length) {
        case 0:
            return;
        case 1:
            if (key.bytes[0] == 0) abort();
            return;
        case 2:
            if (key.bytes[0] != 0 || !versw::is_listed_extended_code(key.bytes[1])) abort();
            return;
        default:
            abort();
    }
}

void take_keys(KeyDecoder& decoder) {
    KeyString key{};
    for (KeyStep step = decoder.next(&key); step != KeyStep::incomplete && step != KeyStep::none;
         step = decoder.next(&key)) {
        check(step, key);
    }
    if (decoder.holds_bytes() && decoder.escape_wait_ms() != KeyDecoder::key_wait_ms &&
        decoder.escape_wait_ms() != KeyDecoder::sequence_wait_ms) {
        abort();
    }
}

const char* const terminal_types[] = {"xterm", "rxvt-unicode-256color", "linux", "screen"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder;
    // The first byte: whether a late position reply is expected (bit 0),
    // the terminal type (bits 1 and 2), and how often the escape wait runs
    // out (the rest).
    const uint8_t options = data[0];
    if (!decoder.open(terminal_types[(options >> 1) & 3])) abort();
    if (options & 1) decoder.expect_position_reply();
    const size_t wait_period = static_cast<size_t>(options >> 3) + 1;
    for (size_t i = 1; i < size; ++i) {
        decoder.push(data[i]);
        take_keys(decoder);
        if (i % wait_period == 0 && decoder.holds_bytes()) {
            KeyString key{};
            const KeyStep step = decoder.force(&key);
            check(step, key);
            take_keys(decoder);
        }
    }
    while (decoder.holds_bytes()) {
        KeyString key{};
        const KeyStep step = decoder.force(&key);
        check(step, key);
        take_keys(decoder);
    }
    return 0;
}
