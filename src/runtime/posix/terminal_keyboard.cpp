// The keyboard calls of a run at a terminal.
#include <errno.h>
#include <time.h>

#include "runtime/host.h"
#include "runtime/posix/keyboard_input.h"
#include "runtime/posix/posix_streams.h"

namespace versw {
namespace host {
namespace {

// The longest that one idle call gives away while nothing is pending.
constexpr int idle_limit_ms = 1000;
constexpr long prompt_pause_ns = 100L * 1000 * 1000;

}  // namespace

void keyboard_start() {
    if (!posix::stdin_is_terminal()) return;
    posix::keyboard_open();
}

void keyboard_end() {
    posix::keyboard_close();
}

KeyPoll keyboard_poll(KeyString* key) {
    switch (posix::keyboard_take_key(key)) {
        case posix::KeyStep::key:
        case posix::KeyStep::report:
            return KeyPoll::key;
        case posix::KeyStep::hang_up:
            return KeyPoll::hang_up;
        case posix::KeyStep::none:
            break;
    }
    return KeyPoll::none;
}

void keyboard_idle() {
    posix::keyboard_wait_input(idle_limit_ms);
}

void keyboard_discard() {
    posix::keyboard_discard_waiting();
}

// Any key answers, one without a PC code too; a mouse or focus report is
// taken whole and the wait goes on.
void keyboard_wait_key() {
    KeyString key = empty_key();
    for (;;) {
        switch (posix::keyboard_take_key(&key)) {
            case posix::KeyStep::key:
            case posix::KeyStep::hang_up:
                return;
            case posix::KeyStep::report:
                continue;
            case posix::KeyStep::none:
                break;
        }
        posix::keyboard_wait_input(-1);
    }
}

void pause_briefly() {
    timespec pause{0, prompt_pause_ns};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

}  // namespace host
}  // namespace versw
