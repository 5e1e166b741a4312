#include "runtime/posix/alt_prefix.h"

#include <signal.h>

#include "runtime/posix/terminal_sequences.h"

namespace versw {
namespace posix {
namespace {

// What a mode report says of a mode that can be changed.
constexpr uint16_t state_reset = 2;

struct EscapeMode {
    uint16_t number;
    const char* set;
    const char* reset;
    // Learned from the reply before the set-up, which a signal handler
    // reads only once the set-up is in force.
    volatile sig_atomic_t found_reset;
    bool switched_on;
};

EscapeMode escape_modes[] = {
    {1036, sequence::meta_sends_escape_on, sequence::meta_sends_escape_off, 0, false},
    {1039, sequence::alt_sends_escape_on, sequence::alt_sends_escape_off, 0, false},
};

}  // namespace

const char* const alt_prefix_queries = sequence::alt_mode_questions;
const size_t alt_prefix_queries_length = sizeof sequence::alt_mode_questions - 1;

void alt_prefix_note_report(uint16_t mode, uint16_t state) {
    for (EscapeMode& entry : escape_modes) {
        if (entry.number == mode) entry.found_reset = state == state_reset ? 1 : 0;
    }
}

void alt_prefix_switch_on(TerminalOutput* out) {
    for (EscapeMode& entry : escape_modes) {
        if (!entry.found_reset || entry.switched_on) continue;
        entry.switched_on = true;
        out->text(entry.set);
    }
}

void alt_prefix_put_back(TerminalOutput* out) {
    for (EscapeMode& entry : escape_modes) {
        if (!entry.switched_on) continue;
        entry.switched_on = false;
        out->text(entry.reset);
    }
}

void alt_prefix_write_resets(TerminalOutput* out) {
    for (const EscapeMode& entry : escape_modes) {
        if (entry.found_reset != 0) out->text(entry.reset);
    }
}

void alt_prefix_write_sets(TerminalOutput* out) {
    for (const EscapeMode& entry : escape_modes) {
        if (entry.found_reset != 0) out->text(entry.set);
    }
}

}  // namespace posix
}  // namespace versw
