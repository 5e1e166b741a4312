/*
 * Holds the state that the screen calls and signal handlers share, and has SIGWINCH raise the
 * moved flag in it.
 */
#include "runtime/posix/screen_state.h"

namespace versw {
namespace posix {
namespace {

void note_size_change(int) {
    screen_moved = 1;
}

}  // namespace

Screen screen;
volatile sig_atomic_t screen_moved = 0;
char cursor_show[longest_cursor_inverse];
volatile sig_atomic_t cursor_show_known = 0;
volatile sig_atomic_t answer_due_fd = -1;

void follow_size_changes() {
    struct sigaction found {};
    if (sigaction(SIGWINCH, nullptr, &found) != 0 || found.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_size_change;
    // SA_RESTART lets system calls that support it resume after a resize rather than fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

bool screen_needs_following() {
    return screen.started != 0 && screen_moved != 0;
}

}  // namespace posix
}  // namespace versw
