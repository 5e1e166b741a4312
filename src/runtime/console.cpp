#include "runtime/console.h"

#include "runtime/error_numbers.h"
#include "runtime/host.h"
#include "runtime/program_end.h"

namespace versw {
namespace {

constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t line_feed = 0x0A;

ConsoleState state;

uint16_t clamp(uint16_t value, uint16_t low, uint16_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

void adopt_screen(const host::ScreenStart& found) {
    state.mode = OutputMode::screen;
    state.width = found.width;
    state.height = found.height;
    state.cursor_row = clamp(found.cursor_row, 1, state.height);
    state.cursor_column = clamp(found.cursor_column, 1, state.width);
    if (state.cursor_row == state.height) {
        state.cursor_row = static_cast<uint16_t>(state.height - 1);
        state.scroll_pending = true;
    }
}

// The text fits when it takes no more than the rest of the row.
bool fits(uint16_t length, uint16_t column) {
    return static_cast<int32_t>(length) <= static_cast<int32_t>(state.width) - (column - 1);
}

// ---- Byte rules: redirected output, or a console that cannot be addressed.

// Bytes for standard output wait here until the line or the report that
// they belong to is complete, and then go out in one write; only more
// than the room holds takes more writes. The room takes the program's
// longest line with a line break before it and its line end, and any
// error report.
constexpr uint16_t stream_room = 80;
struct PendingOutput {
    uint8_t bytes[stream_room];
    uint16_t count;
};
PendingOutput pending;

void stream_flush() {
    host::write_stdout(pending.bytes, pending.count);
    pending.count = 0;
}

void stream_write(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if (pending.count == stream_room) stream_flush();
        pending.bytes[pending.count++] = bytes[i];
        if (bytes[i] == carriage_return) {
            state.output_column = 1;
        } else if (bytes[i] != line_feed && state.output_column < 0xFFFF) {
            ++state.output_column;
        }
    }
}

void stream_print_line(Text text) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.bytes);
    if (!fits(text.length, state.output_column) && state.output_column > 1) {
        stream_write(line_end, sizeof line_end);
    }
    stream_write(bytes, text.length);
    stream_write(line_end, sizeof line_end);
    stream_flush();
}

// ---- Screen rules.

// The text region and the cursor follow the screen as it now is; a cursor
// that the change put on the bottom row or below it waits on the last row of
// the text region for a scroll, as at a start on the bottom row.
void follow_screen() {
    host::ScreenChange change{};
    if (state.mode != OutputMode::screen || !host::screen_changed(&change)) return;
    state.width = change.width;
    state.height = change.height;
    const int32_t row = static_cast<int32_t>(state.cursor_row) + change.rows_moved;
    state.cursor_row =
        static_cast<uint16_t>(row < 1 ? 1 : (row > state.height ? state.height : row));
    if (state.cursor_row >= state.height) {
        state.cursor_row = static_cast<uint16_t>(state.height - 1);
        state.scroll_pending = true;
    }
    state.cursor_column = clamp(state.cursor_column, 1, static_cast<uint16_t>(state.width + 1));
}

void before_screen_output() {
    follow_screen();
    const bool first = !state.screen_touched;
    state.screen_touched = true;
    if (state.scroll_pending) {
        host::screen_scroll_up();
        state.scroll_pending = false;
    }
    if (first) host::screen_hide_cursor();
}

void next_row() {
    if (state.cursor_row >= state.height - 1) {
        host::screen_scroll_up();
    } else {
        ++state.cursor_row;
    }
}

void screen_line_break() {
    state.cursor_column = 1;
    next_row();
}

// Characters go out in runs that fill the current row at most.
void screen_characters(const uint8_t* bytes, uint16_t count) {
    while (count > 0) {
        if (state.cursor_column > state.width) screen_line_break();
        const uint16_t room = static_cast<uint16_t>(state.width + 1 - state.cursor_column);
        const uint16_t run = count < room ? count : room;
        host::screen_write(state.cursor_row, state.cursor_column, bytes, run);
        state.cursor_column = static_cast<uint16_t>(state.cursor_column + run);
        bytes += run;
        count = static_cast<uint16_t>(count - run);
    }
}

void screen_print_line(Text text) {
    before_screen_output();
    if (!fits(text.length, state.cursor_column) && state.cursor_column > 1) screen_line_break();
    screen_characters(reinterpret_cast<const uint8_t*>(text.bytes), text.length);
    screen_line_break();
    host::screen_flush();
}

// CR returns to column 1, LF moves down a row; all else is a character.
void screen_write_bytes(const uint8_t* bytes, uint16_t count) {
    before_screen_output();
    uint16_t run_start = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        if (byte != carriage_return && byte != line_feed) continue;
        screen_characters(bytes + run_start, static_cast<uint16_t>(i - run_start));
        run_start = static_cast<uint16_t>(i + 1);
        if (byte == carriage_return) {
            state.cursor_column = 1;
        } else {
            next_row();
        }
    }
    screen_characters(bytes + run_start, static_cast<uint16_t>(count - run_start));
    host::screen_flush();
}

}  // namespace

const ConsoleState& console_state() {
    return state;
}

void console_start() {
    state = ConsoleState{};
    state.output_redirected = !host::stdout_is_console();
    state.input_redirected = !host::stdin_is_console();
    state.mode = state.output_redirected ? OutputMode::redirected : OutputMode::plain_lines;
    state.width = default_width;
    state.height = default_height;
    state.output_column = 1;
    host::keyboard_start();
    host::ScreenStart found{};
    if (!state.output_redirected && host::screen_start(&found)) {
        adopt_screen(found);
    }
    state.started = true;
}

void console_end() {
    if (!state.started) return;
    state.started = false;
    if (state.mode == OutputMode::screen) {
        follow_screen();
        // A scroll still pending means the line below the text region.
        const bool below = state.scroll_pending && state.screen_touched;
        host::screen_end(state.screen_touched,
                         static_cast<uint16_t>(state.cursor_row + (below ? 1 : 0)),
                         clamp(state.cursor_column, 1, state.width));
    }
    host::keyboard_end();
}

void print_line(Text text) {
    if (state.mode == OutputMode::screen) {
        screen_print_line(text);
    } else {
        stream_print_line(text);
    }
}

void console_write_bytes(const uint8_t* bytes, uint16_t count) {
    if (state.mode == OutputMode::screen) {
        screen_write_bytes(bytes, count);
    } else {
        stream_write(bytes, count);
        stream_flush();
    }
}

[[gnu::noinline]] KeyString poll_key() {
    VERSW_NOTE_CALL_SITE();
    if (state.input_redirected) {
        uint8_t byte = 0;
        switch (host::read_stdin_byte(&byte)) {
            case host::StreamRead::byte:
                return char_key(byte);
            case host::StreamRead::end:
                end_input();
            case host::StreamRead::failed:
                break;
        }
        raise_error(error::device_io_error);
    }
    follow_screen();
    KeyString key = empty_key();
    if (host::keyboard_poll(&key) == host::KeyPoll::hang_up) end_input();
    return key;
}

void await_key() {
    if (!state.input_redirected) host::keyboard_idle();
}

}  // namespace versw
