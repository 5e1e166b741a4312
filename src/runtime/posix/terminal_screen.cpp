// The screen calls of a run at a terminal. Rows 1 to H-1 are the
// terminal's scrolling region from the first output on, so that nothing
// writes to the bottom row or moves it; every character goes to a place
// named explicitly, in light grey on black.
#include "runtime/posix/terminal_screen.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/console.h"
#include "runtime/host.h"
#include "runtime/pc/cp437.h"
#include "runtime/posix/alt_prefix.h"
#include "runtime/posix/cursor_visibility.h"
#include "runtime/posix/end_signals.h"
#include "runtime/posix/position_query.h"
#include "runtime/posix/posix_streams.h"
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
    bool input_redirected;  // the position query goes through the controlling terminal
    uint16_t cursor_row;    // where the last screen call left the terminal's cursor
};

Screen screen;
// The size changed, or the run was continued after a stop: the screen may
// not be as the last screen call left it.
volatile sig_atomic_t screen_moved = 0;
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
void write_text_region(TerminalOutput& to) {
    if (has_scrolling_region()) {
        to.capability(screen.term, unibi_change_scroll_region, 0, screen.height - 2);
    }
}

void write_colours(TerminalOutput& to) {
    // Whatever the shell left on (bold, reverse, underline) goes first.
    to.capability(screen.term, unibi_exit_attribute_mode);
    to.capability(screen.term, unibi_set_a_foreground, light_grey);
    to.capability(screen.term, unibi_set_a_background, black);
}

void write_set_up(TerminalOutput& to) {
    write_text_region(to);
    write_colours(to);
    alt_prefix_switch_on(&to);
}

// The whole screen as it is now, whatever size the run last saw.
void write_whole_screen_region(TerminalOutput& to) {
    uint16_t width = 0;
    uint16_t height = 0;
    learn_size(&width, &height);
    if (height >= fewest_rows)
        to.capability(screen.term, unibi_change_scroll_region, 0, height - 1);
}

void write_undo_set_up(TerminalOutput& to) {
    write_whole_screen_region(to);
    to.capability(screen.term, unibi_exit_attribute_mode);
    alt_prefix_put_back(&to);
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

// What hid the cursor is undone exactly where it can be; terminfo's normal
// cursor serves where it cannot.
char cursor_show[longest_cursor_inverse];
bool cursor_show_known = false;

void write_cursor_shown(TerminalOutput& to) {
    if (cursor_show_known) {
        to.text(cursor_show);
    } else {
        to.capability(screen.term, unibi_cursor_normal);
    }
}

void show_cursor() {
    screen.cursor_hidden = false;
    write_cursor_shown(out);
}

void note_size_change(int) {
    screen_moved = 1;
}

void follow_size_changes() {
    struct sigaction found {};
    if (sigaction(SIGWINCH, nullptr, &found) != 0 || found.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_size_change;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

// Text on the bottom row of the new screen goes up by one with the whole
// screen, so that the lines after it stay below it.
void move_off_the_bottom_row(uint16_t* row) {
    if (*row < screen.height || !screen.set_up) return;
    write_whole_screen_region(out);
    place_cursor(screen.height, 1);
    if (unibi_get_str(screen.term, unibi_scroll_forward) != nullptr) {
        out.capability(screen.term, unibi_scroll_forward);
    } else {
        out.text("\n");
    }
    --*row;
}

// A signal handler's own buffer: whatever the screen calls were gathering
// when the signal came stays as it was.
TerminalOutput signal_out(STDOUT_FILENO);

}  // namespace

void screen_give_back() {
    if (!screen.started) return;
    if (screen.set_up) write_undo_set_up(signal_out);
    if (screen.cursor_hidden) write_cursor_shown(signal_out);
    if (screen.set_up || screen.cursor_hidden) {
        const ConsoleState& console = console_state();
        const uint16_t column =
            console.cursor_column > screen.width ? screen.width : console.cursor_column;
        place_cursor(signal_out, console.cursor_row, column);
        screen.cursor_row = console.cursor_row;
    }
    signal_out.flush();
}

// The cursor stays where whatever ran meanwhile left it, so that the next
// screen call can learn where that is.
void screen_take_up() {
    if (!screen.started) return;
    if (screen.set_up) {
        signal_out.capability(screen.term, unibi_save_cursor);
        write_text_region(signal_out);
        signal_out.capability(screen.term, unibi_restore_cursor);
        write_colours(signal_out);
        alt_prefix_switch_on(&signal_out);
    }
    if (screen.cursor_hidden) signal_out.capability(screen.term, unibi_cursor_invisible);
    signal_out.flush();
    // Whatever ran meanwhile may have written to the screen.
    screen_moved = 1;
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

bool screen_start(ScreenStart* found) {
    const bool input_redirected = !posix::stdin_is_terminal();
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
    screen = posix::Screen{true, false, false, width, height, term, input_redirected, row};
    posix::cursor_show_known = posix::invert_mode_switches(
        unibi_get_str(term, unibi_cursor_invisible), posix::cursor_show);
    posix::follow_size_changes();
    *found = ScreenStart{width, height, row, column};
    return true;
}

// Where the cursor now stands tells how far the terminal moved the text: a
// terminal keeps the cursor's line on a shrink, and another program may
// have written below it. Without an answer the text is taken as unmoved.
bool screen_changed(ScreenChange* change) {
    if (!screen.started || posix::screen_moved == 0) return false;
    posix::screen_moved = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    posix::learn_size(&width, &height);
    if (height < posix::fewest_rows) height = posix::fewest_rows;
    uint16_t row = screen.cursor_row;
    uint16_t column = 1;
    const bool answered = posix::query_cursor_position(screen.input_redirected, &row, &column);
    if (!answered) row = screen.cursor_row;
    if (row > height) row = height;
    if (column > width) column = width;
    const uint16_t row_before = screen.cursor_row;
    screen.width = width;
    screen.height = height;
    posix::move_off_the_bottom_row(&row);
    if (screen.set_up) {
        screen.set_up = false;
        posix::set_up_once();
    }
    if (answered) posix::place_cursor(row, column);
    out.flush();
    *change = ScreenChange{width, height, static_cast<int16_t>(row - row_before)};
    screen.cursor_row = row;
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    if (!screen.started) return;
    posix::set_up_once();
    posix::place_cursor(row, column);
    screen.cursor_row = row;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t encoded[3];
        out.bytes(encoded, pc::cp437_to_utf8(bytes[i], encoded));
    }
    out.flush();
}

void screen_scroll_up() {
    if (!screen.started) return;
    posix::set_up_once();
    posix::place_cursor(static_cast<uint16_t>(screen.height - 1), 1);
    screen.cursor_row = static_cast<uint16_t>(screen.height - 1);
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
