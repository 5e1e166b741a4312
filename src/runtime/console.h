// Console output and key polling: the redirection flags, the line output
// with its fit rule, the screen rules (cursor column, scrolling of the text
// region, the pending scroll of a start on the bottom row) and poll key.
#ifndef VERSW_RUNTIME_CONSOLE_H
#define VERSW_RUNTIME_CONSOLE_H

#include <stdint.h>

#include "byte_string.h"

namespace versw {

enum class OutputMode : uint8_t {
    redirected,   // byte rules to standard output
    plain_lines,  // the console, but it cannot be addressed: byte rules too
    screen,       // screen rules through the host's screen calls
};

struct ConsoleState {
    bool started;
    bool output_redirected;
    bool input_redirected;
    OutputMode mode;
    uint16_t width;   // W
    uint16_t height;  // H
    uint16_t cursor_row;
    uint16_t cursor_column;  // 1 to W + 1
    uint16_t output_column;  // byte rules only
    bool screen_touched;
    bool scroll_pending;
};

// Standard text mode, used where the screen cannot tell its size.
constexpr uint16_t default_width = 80;
constexpr uint16_t default_height = 25;

const ConsoleState& console_state();

void console_start();
// Runs once, in every end; later calls do nothing.
void console_end();

void print_line(Text text);
// Writes bytes without the fit rule, CR and LF acting as the cursor moves
// they name: the error report and the return prompt.
void console_write_bytes(const uint8_t* bytes, uint16_t count);

// Never waits at the keyboard; at the end of redirected input it starts the
// normal end, and a failed read raises 57.
KeyString poll_key();
// Between two polls that found no key.
void await_key();

}  // namespace versw

#endif
