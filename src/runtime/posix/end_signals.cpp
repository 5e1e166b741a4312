#include "runtime/posix/end_signals.h"

#include <signal.h>

#include "runtime/console.h"
#include "runtime/posix/keyboard_input.h"
#include "runtime/posix/terminal_screen.h"
#include "runtime/posix/tty.h"

namespace versw {
namespace posix {
namespace {

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

bool installed = false;

void end_then_resend(int signal_number) {
    console_end();
    // Should the signal have cut into console end itself, or come before
    // the console had started, what was not yet put back is put back here.
    screen_put_back();
    keyboard_close();
    restore_every_mode();
    // The handler was reset to the default on entry; the signal now ends
    // the process as it asks.
    raise(signal_number);
}

}  // namespace

void end_console_on_signals() {
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = end_then_resend;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&action.sa_mask);
    for (int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : ending_signals) {
        struct sigaction found {};
        if (sigaction(signal_number, nullptr, &found) != 0) continue;
        if (found.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace posix
}  // namespace versw
