// The screen's part of the signal path: what a handler writes to put the
// terminal back at an end, to give it back for a stop and to take it up
// after the continue, from the screen's record alone, in its own buffer and
// with async-signal-safe calls only.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runtime/posix/alt_prefix.h"
#include "runtime/posix/screen_state.h"
#include "runtime/posix/terminal_output.h"
#include "runtime/posix/terminal_screen.h"

namespace versw {
namespace posix {
namespace {

void note_size_change(int) {
    screen_moved = 1;
}

// A signal handler's own buffer: whatever the screen calls were gathering
// when the signal came stays as it was.
TerminalOutput signal_out(STDOUT_FILENO);

// The screen's height now, for a region over all of it: the size may have
// changed since the main flow last looked.
int height_now() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return screen.height;
}

void signal_write_undo_set_up() {
    const int height = height_now();
    if (height >= fewest_rows) {
        signal_out.capability(signal_strings.scroll_region, 0, height - 1);
    }
    signal_out.capability(signal_strings.attributes_off);
    alt_prefix_write_resets(&signal_out);
}

void signal_write_cursor_shown() {
    if (cursor_show_known) {
        signal_out.text(cursor_show);
    } else {
        signal_out.capability(signal_strings.cursor_normal);
    }
}

// The cursor goes below the last text, at column 1, on the screen as it is.
int signal_place_below_text() {
    const int height = height_now();
    int row = screen.text_end_row;
    if (row > height) row = height;
    if (row < 1) row = 1;
    signal_out.capability(signal_strings.cursor_address, row - 1, 0);
    return row;
}

}  // namespace

void follow_size_changes() {
    struct sigaction found {};
    if (sigaction(SIGWINCH, nullptr, &found) != 0 || found.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_size_change;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

void screen_put_back_from_signal() {
    if (screen.started == 0) return;
    const bool changed = screen.set_up != 0 || screen.cursor_hidden != 0;
    if (screen.set_up != 0) signal_write_undo_set_up();
    if (screen.cursor_hidden != 0) signal_write_cursor_shown();
    if (changed) signal_place_below_text();
    signal_out.flush();
}

void screen_give_back() {
    if (screen.started == 0) return;
    const bool changed = screen.set_up != 0 || screen.cursor_hidden != 0;
    if (screen.set_up != 0) signal_write_undo_set_up();
    if (screen.cursor_hidden != 0) signal_write_cursor_shown();
    if (changed) screen.cursor_row = signal_place_below_text();
    signal_out.flush();
}

// The cursor stays where whatever ran meanwhile left it, so that the next
// screen call can learn where that is.
void screen_take_up() {
    if (screen.started == 0 || screen.putting_back != 0) return;
    if (screen.set_up != 0) {
        signal_out.capability(signal_strings.save_cursor);
        if (screen.height > fewest_rows) {
            signal_out.capability(signal_strings.scroll_region, 0, screen.height - 2);
        }
        signal_out.capability(signal_strings.restore_cursor);
        signal_out.text(signal_strings.colours);
        alt_prefix_write_sets(&signal_out);
    }
    if (screen.cursor_hidden != 0) signal_out.capability(signal_strings.cursor_invisible);
    signal_out.flush();
    // Whatever ran meanwhile may have written to the screen.
    screen_moved = 1;
}

bool screen_needs_following() {
    return screen.started != 0 && screen_moved != 0;
}

}  // namespace posix
}  // namespace versw
