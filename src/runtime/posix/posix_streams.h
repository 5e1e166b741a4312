// What the Linux host knows of its standard streams.
#ifndef VERSW_RUNTIME_POSIX_POSIX_STREAMS_H
#define VERSW_RUNTIME_POSIX_POSIX_STREAMS_H

namespace versw {
namespace posix {

// Whether standard input, or standard output, is a terminal; asked of the
// system once, at the first call, and the same for the rest of the run.
bool stdin_is_terminal();
bool stdout_is_terminal();

}  // namespace posix
}  // namespace versw

#endif
