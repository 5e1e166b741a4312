#include "runtime/posix/put_back/put_back.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/posix/terminal/alt_modes.h"
#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/terminfo.h"

namespace versw {
namespace posix {
namespace {

constexpr int light_grey = 7;
constexpr int black = 0;

// A handler's own buffer: whatever the screen calls were gathering when the
// signal came stays as it was.
TerminalOutput signal_out(STDOUT_FILENO);

// The screen's height now, for a region over all of it: the size may have
// changed since the main flow last looked.
int height_now() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return record.height;
}

// What hid the cursor is undone exactly where it can be; terminfo's normal
// cursor serves where it cannot.
void write_cursor_shown(TerminalOutput& to) {
    if (record.cursor_show_known != 0) {
        to.text(record.cursor_show);
    } else {
        to.capability(record.term, sequence::cnorm);
    }
}

}  // namespace

void write_text_region(TerminalOutput& to) {
    // A text region of one row cannot be a scrolling region (the terminal
    // needs a top above its bottom): that row is blanked instead.
    if (record.height > fewest_rows) {
        to.capability(record.term, sequence::csr, 0, record.height - 2);
    }
}

void write_colours(TerminalOutput& to) {
    // Whatever the shell left on (bold, reverse, underline) goes first.
    to.capability(record.term, sequence::sgr0);
    to.capability(record.term, sequence::setaf, light_grey);
    to.capability(record.term, sequence::setab, black);
}

void write_set_up(TerminalOutput& to, bool keep_cursor) {
    if (keep_cursor) to.capability(record.term, sequence::sc);
    write_text_region(to);
    if (keep_cursor) to.capability(record.term, sequence::rc);
    write_colours(to);
    alt_modes_write(&to, true);
}

void write_put_back(TerminalOutput& to, bool touched, int row, int column) {
    const int height = height_now();
    if (record.set_up != 0) {
        if (height >= fewest_rows) to.capability(record.term, sequence::csr, 0, height - 1);
        to.capability(record.term, sequence::sgr0);
        alt_modes_write(&to, false);
    }
    if (!touched && record.set_up == 0 && record.cursor_hidden == 0) return;
    write_cursor_shown(to);
    if (row > height) row = height;
    if (row < 1) row = 1;
    to.capability(record.term, sequence::cup, row - 1, column - 1);
}

void screen_give_back() {
    if (record.started == 0) return;
    const bool changed = record.set_up != 0 || record.cursor_hidden != 0;
    write_put_back(signal_out, false, record.text_end_row, 1);
    signal_out.flush();
    if (!changed) return;
    const int height = height_now();
    record.cursor_row = record.text_end_row < height ? record.text_end_row : height;
}

void screen_take_up() {
    if (record.started == 0 || record.putting_back != 0) return;
    if (record.set_up != 0) write_set_up(signal_out, true);
    if (record.cursor_hidden != 0) signal_out.capability(record.term, sequence::civis);
    signal_out.flush();
    // Whatever ran meanwhile may have written to the record.
    record.moved = 1;
}

}  // namespace posix
}  // namespace versw
