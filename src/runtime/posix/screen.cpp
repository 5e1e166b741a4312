// The screen calls of a run at a terminal. Rows 1 to H-1 are the
// terminal's scrolling region from the first output on, so that nothing
// writes to the bottom row or moves it; every character goes to a place
// named explicitly, in light grey on black.
#include "runtime/posix/screen.h"

#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/console.h"
#include "runtime/host.h"
#include "runtime/pc/cp437.h"
#include "runtime/posix/input/questions.h"
#include "runtime/posix/put_back/put_back.h"
#include "runtime/posix/put_back/signals.h"
#include "runtime/posix/terminal/cursor_visibility.h"
#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/terminfo.h"
#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {
namespace {

TerminalOutput out(STDOUT_FILENO);

void learn_size(uint16_t* width, uint16_t* height) {
    winsize size{};
    const bool known =
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    *width = known ? size.ws_col : default_width;
    *height = known ? size.ws_row : default_height;
}

// A terminal that plain lines serve better: none named, or one whose entry
// cannot place the cursor or keep a scrolling region.
const unibi_term* addressable_terminal() {
    const unibi_term* term = terminal_entry();
    if (term == nullptr || unibi_get_str(term, sequence::cup) == nullptr ||
        unibi_get_str(term, sequence::csr) == nullptr) {
        return nullptr;
    }
    return term;
}

// A text region of one row cannot be a scrolling region (the terminal
// needs a top above its bottom): that row is blanked instead of scrolled.
bool has_scrolling_region() {
    return record.height > fewest_rows;
}

void set_up_once() {
    if (record.set_up != 0) return;
    record.set_up = 1;
    posix::publish();
    write_set_up(out, false);
}

void place_cursor(TerminalOutput& to, uint16_t row, uint16_t column) {
    to.capability(record.term, sequence::cup, row - 1, column - 1);
}

void place_cursor(uint16_t row, uint16_t column) {
    place_cursor(out, row, column);
}

// Where the terminal lacks back-colour erase, a row that a scroll or an
// erase blanked shows the terminal's default colours: it is painted light
// grey on black by writing blanks over it. The last column is written only
// where that cannot wrap (and so scroll) the region.
void paint_blanked_row(uint16_t row) {
    if (record.back_colour_erase) return;
    place_cursor(row, 1);
    const uint16_t blanks = record.wraps_late ? record.width : record.width - 1;
    for (uint16_t i = 0; i < blanks; ++i) out.text(sequence::blank);
}

// Text on the bottom row of the new screen goes up by one with the whole
// screen, so that the lines after it stay below it.
void move_off_the_bottom_row(uint16_t* row) {
    if (*row < record.height || record.set_up == 0) return;
    out.capability(record.term, sequence::csr, 0, record.height - 1);
    place_cursor(screen_height(), 1);
    if (unibi_get_str(record.term, sequence::ind) != nullptr) {
        out.capability(record.term, sequence::ind);
    } else {
        out.text(sequence::scroll_fallback);
    }
    --*row;
}

}  // namespace

bool screen_may_start(uint16_t* width, uint16_t* height) {
    const char* name = terminal_type();
    if (!host::stdout_is_console() || name == nullptr || strcmp(name, "dumb") == 0) return false;
    learn_size(width, height);
    return *height >= fewest_rows;
}

}  // namespace posix

namespace host {

using posix::out;
using posix::record;

namespace {

// Standard input tells where the position question goes: through it when
// it is the terminal, else through the controlling terminal. With the
// keyboard at the terminal the question went out as the keyboard started;
// what does not need its answer is done before the answer is awaited.
bool start_screen(ScreenStart* found) {
    uint16_t width = 0;
    uint16_t height = 0;
    if (!posix::screen_may_start(&width, &height)) return false;
    const unibi_term* term = posix::addressable_terminal();
    if (term == nullptr) return false;
    // The question is the first change to the terminal (key mode on the
    // controlling terminal): the handlers come before it.
    posix::end_console_on_signals();
    record.width = width;
    record.height = height;
    record.term = term;
    record.back_colour_erase = unibi_get_bool(term, unibi_back_color_erase);
    record.wraps_late = unibi_get_bool(term, unibi_eat_newline_glitch);
    posix::record.cursor_show_known =
        posix::invert_mode_switches(unibi_get_str(term, posix::sequence::civis),
                                    posix::record.cursor_show)
            ? 1
            : 0;
    // A resize while the answer is on its way is followed once the screen
    // stands.
    posix::follow_size_changes();
    const bool input_redirected = !host::stdin_is_console();
    uint16_t row = 0;
    uint16_t column = 0;
    if (!posix::query_cursor_position(input_redirected, &row, &column)) return false;
    record.input_redirected = input_redirected;
    record.cursor_row = row;
    record.text_end_row = row;
    record.putting_back = 0;
    posix::publish();
    record.started = 1;
    *found = ScreenStart{width, height, row, column};
    return true;
}

}  // namespace

bool screen_start(ScreenStart* found) {
    if (start_screen(found)) return true;
    posix::drop_early_answer();
    return false;
}

// Where the cursor now stands tells how far the terminal moved the text: a
// terminal keeps the cursor's line on a shrink, and another program may
// have written below it. Without an answer the text is taken as unmoved.
bool screen_changed(ScreenChange* change) {
    if (record.started == 0 || posix::record.moved == 0) return false;
    posix::record.moved = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    posix::learn_size(&width, &height);
    if (height < posix::fewest_rows) height = posix::fewest_rows;
    const uint16_t row_before = static_cast<uint16_t>(record.cursor_row);
    uint16_t row = row_before;
    uint16_t column = 1;
    const bool answered = posix::query_cursor_position(record.input_redirected, &row, &column);
    if (!answered) row = row_before;
    if (row > height) row = height;
    if (column > width) column = width;
    record.width = width;
    record.height = height;
    posix::move_off_the_bottom_row(&row);
    // The flag stays up: the set-up is in force throughout.
    if (record.set_up != 0) {
        posix::write_text_region(out);
        posix::write_colours(out);
    }
    if (answered) posix::place_cursor(row, column);
    out.flush();
    const int16_t moved = static_cast<int16_t>(row - row_before);
    *change = ScreenChange{width, height, moved};
    record.cursor_row = row;
    record.text_end_row = record.text_end_row + moved;
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    if (record.started == 0) return;
    posix::set_up_once();
    posix::place_cursor(row, column);
    record.cursor_row = row;
    record.text_end_row = row + 1;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t encoded[3];
        out.bytes(encoded, pc::cp437_to_utf8(bytes[i], encoded));
    }
    out.flush();
}

void screen_scroll_up() {
    if (record.started == 0) return;
    posix::set_up_once();
    const uint16_t last_text_row = static_cast<uint16_t>(record.height - 1);
    posix::place_cursor(last_text_row, 1);
    record.cursor_row = last_text_row;
    record.text_end_row = last_text_row;
    if (!posix::has_scrolling_region()) {
        out.capability(record.term, posix::sequence::el);
    } else if (unibi_get_str(record.term, posix::sequence::ind) != nullptr) {
        out.capability(record.term, posix::sequence::ind);
    } else {
        out.text(posix::sequence::scroll_fallback);
    }
    posix::paint_blanked_row(last_text_row);
    out.flush();
}

void screen_hide_cursor() {
    if (record.started == 0) return;
    record.cursor_hidden = 1;
    posix::publish();
    // Written with the first line that follows.
    out.capability(record.term, posix::sequence::civis);
}

void screen_flush() {
    if (record.started != 0) out.flush();
}

void screen_end(bool touched, uint16_t row, uint16_t column) {
    if (record.started == 0) return;
    record.putting_back = 1;
    posix::publish();
    posix::write_put_back(out, touched, row, column);
    // All of it in one write; the flags go down only once it is written, so
    // that a signal in between writes the undoing again rather than not at
    // all.
    out.flush();
    record.set_up = 0;
    record.cursor_hidden = 0;
    posix::release_controlling_terminal();
    record.started = 0;
}

}  // namespace host
}  // namespace versw
