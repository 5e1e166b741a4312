// The keyboard calls of a run at a terminal.
#include <time.h>

#include "runtime/host.h"
#include "runtime/posix/input/keyboard_input.h"
#include "runtime/posix/input/questions.h"
#include "runtime/posix/process/io.h"
#include "runtime/posix/put_back/signals.h"
#include "runtime/posix/screen.h"

namespace versw {
namespace host {
namespace {

constexpr long prompt_pause_ns = 100L * 1000 * 1000;

}  // namespace

// The keyboard is standard input when that is a terminal; the host looks
// for itself. The screen's question goes out as soon as key mode is on,
// before the handlers are installed and the terminfo entry is read, so that
// the terminal answers while that is done: signals are held back until the
// handlers are in.
void keyboard_start() {
    if (!host::stdin_is_console()) return;
    posix::hold_signals();
    uint16_t width = 0;
    uint16_t height = 0;
    if (posix::keyboard_open() && posix::screen_may_start(&width, &height)) {
        posix::ask_cursor_position_early();
    }
    posix::end_console_on_signals();
}

KeyPoll keyboard_poll(KeyString* key) {
    switch (posix::keyboard_take_key(key)) {
        case posix::KeyStep::key:
        case posix::KeyStep::report:
            return KeyPoll::key;
        case posix::KeyStep::hang_up:
            return KeyPoll::hang_up;
        case posix::KeyStep::incomplete:
        case posix::KeyStep::none:
            break;
    }
    return KeyPoll::none;
}

// Sleeps until a key, a resize or a signal: nothing wakes it while nobody
// types.
void keyboard_idle() {
    posix::keyboard_wait_input(true);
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
            case posix::KeyStep::incomplete:
            case posix::KeyStep::none:
                break;
        }
        // Nothing follows the screen in this wait: a resize only wakes it.
        posix::keyboard_wait_input(false);
    }
}

void pause_briefly() {
    timespec pause{0, prompt_pause_ns};
    // An interrupted sleep goes on for the time it had left.
    posix::retry_on_eintr([&] { return nanosleep(&pause, &pause); });
}

}  // namespace host
}  // namespace versw
