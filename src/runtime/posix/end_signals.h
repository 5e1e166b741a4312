// Another process that sends SIGTERM, SIGHUP, SIGINT or SIGQUIT still finds
// the terminal put back: the console ends, then the signal takes its course.
#ifndef VERSW_RUNTIME_POSIX_END_SIGNALS_H
#define VERSW_RUNTIME_POSIX_END_SIGNALS_H

namespace versw {
namespace posix {

// Installs the handlers once, before the first change to a terminal (key
// mode, the position question): a run that changes no terminal has none. A
// signal that was ignored at start stays ignored.
void end_console_on_signals();

}  // namespace posix
}  // namespace versw

#endif
