/*
 * Keeps one bit per Alt mode in the screen's record, by its place in escape_modes. Reports from
 * the terminal set or clear the bits, and the writer later switches just the modes whose bit is
 * up.
 */
#include "runtime/posix/terminal/alt_modes.h"

#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/terminfo.h"

namespace versw {
namespace posix {
namespace {

// What a mode report says of a mode that can be changed.
constexpr uint16_t state_reset = 2;

struct EscapeMode {
    uint16_t number;
    const char* set;
    const char* reset;
};

constexpr EscapeMode escape_modes[] = {
    {1036, sequence::meta_sends_escape_on, sequence::meta_sends_escape_off},
    {1039, sequence::alt_sends_escape_on, sequence::alt_sends_escape_off},
};
constexpr int mode_count = sizeof escape_modes / sizeof escape_modes[0];

}  // namespace

void alt_modes_note_report(uint16_t mode, uint16_t state) {
    for (int i = 0; i < mode_count; ++i) {
        if (escape_modes[i].number != mode) continue;
        // Mode 1039 is entry 1, so its bit is 2: state 2 raises it, while any other state lowers
        // it and leaves the other mode's bit alone.
        const int bit = 1 << i;
        const int reset = record.alt_modes_reset;
        record.alt_modes_reset = state == state_reset ? reset | bit : reset & ~bit;
    }
}

void alt_modes_write(TerminalOutput* out, bool on) {
    const int reset = record.alt_modes_reset;
    for (int i = 0; i < mode_count; ++i) {
        if ((reset & (1 << i)) != 0) out->text(on ? escape_modes[i].set : escape_modes[i].reset);
    }
}

}  // namespace posix
}  // namespace versw
