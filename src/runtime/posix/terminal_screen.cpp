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
#include "runtime/posix/alt_prefix.h"
#include "runtime/posix/cp437.h"
#include "runtime/posix/cursor_visibility.h"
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

void set_up_once() {
    if (screen.set_up) return;
    screen.set_up = true;
    if (has_scrolling_region()) {
        out.capability(screen.term, unibi_change_scroll_region, 0, screen.height - 2);
    }
    // Whatever the shell left on (bold, reverse, underline) goes first.
    out.capability(screen.term, unibi_exit_attribute_mode);
    out.capability(screen.term, unibi_set_a_foreground, light_grey);
    out.capability(screen.term, unibi_set_a_background, black);
    alt_prefix_switch_on(&out);
}

void place_cursor(uint16_t row, uint16_t column) {
    out.capability(screen.term, unibi_cursor_address, row - 1, column - 1);
}

void undo_set_up() {
    if (!screen.set_up) return;
    screen.set_up = false;
    if (has_scrolling_region()) {
        out.capability(screen.term, unibi_change_scroll_region, 0, screen.height - 1);
    }
    out.capability(screen.term, unibi_exit_attribute_mode);
    alt_prefix_put_back(&out);
}

// What hid the cursor is undone exactly where it can be; terminfo's normal
// cursor serves where it cannot.
char cursor_show[longest_cursor_inverse];
bool cursor_show_known = false;

void show_cursor() {
    screen.cursor_hidden = false;
    if (cursor_show_known) {
        out.text(cursor_show);
    } else {
        out.capability(screen.term, unibi_cursor_normal);
    }
}

}  // namespace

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
    posix::cursor_show_known = posix::invert_mode_switches(
        unibi_get_str(term, unibi_cursor_invisible), posix::cursor_show);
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
