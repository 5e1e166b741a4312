// Another process that sends SIGTERM, SIGHUP, SIGINT or SIGQUIT still finds
// the terminal put back: the console ends, then the signal takes its course.
#ifndef VERSW_RUNTIME_POSIX_PUT_BACK_SIGNALS_H
#define VERSW_RUNTIME_POSIX_PUT_BACK_SIGNALS_H

namespace versw {
namespace posix {

// Installs the handlers once, before the first change to a terminal (key
// mode, the position question): a run that changes no terminal has none. A
// signal that was ignored at start stays ignored. Signals held back by
// hold_signals come in once the handlers are there.
void end_console_on_signals();

// Holds back every signal but those that stop a process at the terminal,
// until end_console_on_signals: the first changes to the terminal can then
// go out before the handlers are installed, and a signal that comes
// meanwhile is handled as if it came after them. SIGTTOU and SIGTTIN stay
// open: blocked, they would let a background run change the terminal.
void hold_signals();

}  // namespace posix
}  // namespace versw

#endif
