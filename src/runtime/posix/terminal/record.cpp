/*
 * Defines the record shared with the signal handlers and lets SIGWINCH raise its moved flag, which
 * screen_needs_following reports once the screen has started.
 */
#include "runtime/posix/terminal/record.h"

namespace versw {
namespace posix {
namespace {

void note_size_change(int) {
    record.moved = 1;
}

}  // namespace

HandlerRecord record;

void follow_size_changes() {
    struct sigaction found {};
    if (sigaction(SIGWINCH, nullptr, &found) != 0 || found.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_size_change;
    // A blocked read that a resize interrupts carries on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

bool screen_needs_following() {
    return record.started != 0 && record.moved != 0;
}

}  // namespace posix
}  // namespace versw
