// The screen calls of a run at a terminal. Rows 1 to H-1 are the
// terminal's scrolling region from the first output on, so that nothing
// writes to the bottom row or moves it; every character goes to a place
// named explicitly, in light grey on black.
#include "runtime/posix/terminal_screen.h"

#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/console.h"
#include "runtime/host.h"
#include "runtime/posix/cp437.h"
#include "runtime/posix/end_signals.h"
#include "runtime/posix/position_query.h"
#include "runtime/posix/terminal_output.h"
#include "runtime/posix/unibilium_c.h"

namespace versw {
namespace posix {
namespace {

constexpr int light_grey = 7;
constexpr int black = 0;
constexpr uint16_t fewest_rows = 2;

struct Screen {
    bool started;
    bool set_up;  // scrolling region and colours in force
    bool cursor_hidden;
    uint16_t width;
    uint16_t height;
    unibi_term* term;
};

Screen screen;
TerminalOutput out(STDOUT_FILENO);

// A terminal that plain lines serve better: none named, or one that cannot
// place the cursor or keep a scrolling region.
unibi_term* addressable_terminal() {
    const char* name = getenv("TERM");
    if (name == nullptr || name[0] == '\0' || strcmp(name, "dumb") == 0) return nullptr;
    unibi_term* term = unibi_from_term(name);
    if (term == nullptr) return nullptr;
    if (unibi_get_str(term, unibi_cursor_address) == nullptr ||
        unibi_get_str(term, unibi_change_scroll_region) == nullptr) {
        unibi_destroy(term);
        return nullptr;
    }
    return term;
}

void learn_size(uint16_t* width, uint16_t* height) {
    winsize size{};
    const bool known =
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    *width = known ? size.ws_col : default_width;
    *height = known ? size.ws_row : default_height;
}

// A text region of one row cannot be a scrolling region (the terminal
// needs a top above its bottom): that row is blanked instead of scrolled.
bool has_scrolling_region() {
    return screen.height > fewest_rows;
}

// What the run sets up on the terminal, and what puts it back: written
// once by the screen calls, and again around a stop.
void write_set_up(TerminalOutput& to) {
    if (has_scrolling_region()) {
        to.capability(screen.term, unibi_change_scroll_region, 0, screen.height - 2);
    }
    // Whatever the shell left on (bold, reverse, underline) goes first.
    to.capability(screen.term, unibi_exit_attribute_mode);
    to.capability(screen.term, unibi_set_a_foreground, light_grey);
    to.capability(screen.term, unibi_set_a_background, black);
}

void write_undo_set_up(TerminalOutput& to) {
    if (has_scrolling_region()) {
        to.capability(screen.term, unibi_change_scroll_region, 0, screen.height - 1);
    }
    to.capability(screen.term, unibi_exit_attribute_mode);
}

void set_up_once() {
    if (screen.set_up) return;
    screen.set_up = true;
    write_set_up(out);
}

void place_cursor(TerminalOutput& to, uint16_t row, uint16_t column) {
    to.capability(screen.term, unibi_cursor_address, row - 1, column - 1);
}

void place_cursor(uint16_t row, uint16_t column) {
    place_cursor(out, row, column);
}

void undo_set_up() {
    if (!screen.set_up) return;
    screen.set_up = false;
    write_undo_set_up(out);
}

void show_cursor() {
    screen.cursor_hidden = false;
    out.capability(screen.term, unibi_cursor_normal);
}

// A signal handler's own buffer: whatever the screen calls were gathering
// when the signal came stays as it was.
TerminalOutput signal_out(STDOUT_FILENO);

}  // namespace

void screen_give_back() {
    if (!screen.started) return;
    if (screen.set_up) write_undo_set_up(signal_out);
    if (screen.cursor_hidden) signal_out.capability(screen.term, unibi_cursor_normal);
    if (screen.set_up || screen.cursor_hidden) {
        const ConsoleState& console = console_state();
        const uint16_t column =
            console.cursor_column > screen.width ? screen.width : console.cursor_column;
        place_cursor(signal_out, console.cursor_row, column);
    }
    signal_out.flush();
}

void screen_take_up() {
    if (!screen.started) return;
    if (screen.set_up) write_set_up(signal_out);
    if (screen.cursor_hidden) signal_out.capability(screen.term, unibi_cursor_invisible);
    signal_out.flush();
}

void screen_put_back() {
    if (!screen.started) return;
    undo_set_up();
    if (screen.cursor_hidden) show_cursor();
    out.flush();
    release_controlling_terminal();
}

}  // namespace posix

namespace host {

using posix::out;
using posix::screen;

bool screen_start(bool input_redirected, ScreenStart* found) {
    unibi_term* term = posix::addressable_terminal();
    if (term == nullptr) return false;
    uint16_t width = 0;
    uint16_t height = 0;
    posix::learn_size(&width, &height);
    uint16_t row = 0;
    uint16_t column = 0;
    if (height < posix::fewest_rows ||
        !posix::query_cursor_position(input_redirected, &row, &column)) {
        unibi_destroy(term);
        return false;
    }
    screen = posix::Screen{true, false, false, width, height, term};
    *found = ScreenStart{width, height, row, column};
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    if (!screen.started) return;
    posix::set_up_once();
    posix::place_cursor(row, column);
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t encoded[3];
        out.bytes(encoded, posix::cp437_to_utf8(bytes[i], encoded));
    }
    out.flush();
}

void screen_scroll_up() {
    if (!screen.started) return;
    posix::set_up_once();
    posix::place_cursor(static_cast<uint16_t>(screen.height - 1), 1);
    if (!posix::has_scrolling_region()) {
        out.capability(screen.term, unibi_clr_eol);
    } else if (unibi_get_str(screen.term, unibi_scroll_forward) != nullptr) {
        out.capability(screen.term, unibi_scroll_forward);
    } else {
        out.text("\n");
    }
    out.flush();
}

void screen_hide_cursor() {
    if (!screen.started) return;
    screen.cursor_hidden = true;
    out.capability(screen.term, unibi_cursor_invisible);
    out.flush();
}

void screen_flush() {
    if (screen.started) out.flush();
}

void screen_end(bool touched, uint16_t row, uint16_t column) {
    if (!screen.started) return;
    const bool changed = touched || screen.set_up || screen.cursor_hidden;
    posix::undo_set_up();
    if (changed) {
        posix::show_cursor();
        posix::place_cursor(row, column);
    }
    out.flush();
    posix::release_controlling_terminal();
    screen.started = false;
}

}  // namespace host
}  // namespace versw
