#include "runtime/posix/put_back/signals.h"

#include <errno.h>
#include <signal.h>

#include "runtime/posix/input/questions.h"
#include "runtime/posix/put_back/put_back.h"
#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/tty.h"

namespace versw {
namespace posix {
namespace {

// Every signal whose default action ends the process, but those that never
// end the run (SIGPIPE, SIGXFSZ: the write fails instead), SIGKILL, which
// cannot be caught, and the real-time signals, which come as a range.
// SIGPOLL, SIGPWR and SIGSTKFLT are not on every system.
constexpr int ending_signals[] = {
    SIGTERM,   SIGHUP, SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU,   SIGSYS, SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The signals whose default action stops the process, SIGSTOP aside.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

volatile sig_atomic_t installed = 0;
// The mask found before hold_signals, for end_console_on_signals to put
// back.
bool holding = false;
sigset_t before_hold;

// Puts back what the run changed, from the host's own record of it, in one
// write and a mode change for each terminal in key mode: no question to the
// terminal, no wait, nothing of the core.
void end_then_resend(int signal_number) {
    take_due_answer();
    screen_give_back();
    restore_every_mode();
    // The handler was reset to the default on entry. The mask holds every
    // ending signal, this one too (SA_NODEFER only keeps the kernel from
    // adding it): the signal stays pending until the handler returns, and
    // then ends the process as it asks.
    raise(signal_number);
}

void set_blocked(int signal_number, int how) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(how, &set, nullptr);
}

// Runs the default action of the signal now: the process stops here until
// it is continued, or goes on at once where the kernel discards the stop
// (a process group without a parent outside it in the session).
void take_default_action(int signal_number, const struct sigaction& own) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
    set_blocked(signal_number, SIG_UNBLOCK);
    set_blocked(signal_number, SIG_BLOCK);
    sigaction(signal_number, &own, nullptr);
}

// A change of the terminal from a background process group stops the
// process with SIGTTOU until it is in the foreground again: the kernel does
// that once SIGTTOU takes its default action.
void take_up_terminal() {
    struct sigaction own {};
    sigaction(SIGTTOU, nullptr, &own);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGTTOU, &default_action, nullptr);
    set_blocked(SIGTTOU, SIG_UNBLOCK);
    take_up_every_mode();
    screen_take_up();
    set_blocked(SIGTTOU, SIG_BLOCK);
    sigaction(SIGTTOU, &own, nullptr);
    record.given_back = 0;
}

void stop_after_giving_back(int signal_number) {
    const int saved_errno = errno;
    struct sigaction own {};
    sigaction(signal_number, nullptr, &own);
    screen_give_back();
    restore_every_mode();
    record.given_back = 1;
    take_default_action(signal_number, own);
    // Continued: SIGCONT took the terminal up again, unless the stop was
    // discarded and no SIGCONT came.
    if (record.given_back != 0) take_up_terminal();
    errno = saved_errno;
}

void take_up_after_continue(int) {
    const int saved_errno = errno;
    take_up_terminal();
    errno = saved_errno;
}

template <size_t N>
void add_all(sigset_t* set, const int (&signals)[N]) {
    for (int signal_number : signals) sigaddset(set, signal_number);
}

void add_ending(sigset_t* set) {
    add_all(set, ending_signals);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        sigaddset(set, signal_number);
    }
}

// Only a signal that takes its default action is taken over: one that was
// ignored at start stays ignored, and a handler already there (a
// sanitizer's) stays too. The handler goes in and what it replaced comes
// back where that was not the default, in one call for the common case;
// every signal is blocked meanwhile, and one that came in between and is
// ignored again is discarded.
void take_over(int signal_number, const struct sigaction& action) {
    struct sigaction found {};
    if (sigaction(signal_number, &action, &found) != 0) return;
    if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_DFL) return;
    sigaction(signal_number, &found, nullptr);
}

}  // namespace

void hold_signals() {
    if (installed != 0 || holding) return;
    holding = true;
    sigset_t held;
    sigfillset(&held);
    sigdelset(&held, SIGTTOU);
    sigdelset(&held, SIGTTIN);
    sigprocmask(SIG_BLOCK, &held, &before_hold);
}

void end_console_on_signals() {
    if (installed != 0) return;
    installed = 1;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    if (holding) before = before_hold;
    holding = false;
    struct sigaction ending {};
    ending.sa_handler = end_then_resend;
    ending.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&ending.sa_mask);
    add_ending(&ending.sa_mask);
    add_all(&ending.sa_mask, stop_signals);
    for (int signal_number : ending_signals) take_over(signal_number, ending);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        take_over(signal_number, ending);
    }

    // SIGCONT stays open during a stop, so that the continue takes the
    // terminal up again inside it.
    struct sigaction stop {};
    stop.sa_handler = stop_after_giving_back;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    add_ending(&stop.sa_mask);
    add_all(&stop.sa_mask, stop_signals);
    for (int signal_number : stop_signals) take_over(signal_number, stop);

    struct sigaction resume = stop;
    resume.sa_handler = take_up_after_continue;
    take_over(SIGCONT, resume);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace posix
}  // namespace versw
