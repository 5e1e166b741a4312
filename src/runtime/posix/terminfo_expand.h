// Expands a terminfo string with up to two numeric parameters without any
// call that a signal handler may not make: no allocation, no locale, no
// stdio. The signal path writes its cursor placement and scrolling region
// with it.
#ifndef VERSW_RUNTIME_POSIX_TERMINFO_EXPAND_H
#define VERSW_RUNTIME_POSIX_TERMINFO_EXPAND_H

#include <stddef.h>

namespace versw {
namespace posix {

// Writes the expansion into `out` and returns its length; 0 when the
// string uses an operation this expander does not carry out (then nothing
// of it is to be written) or the expansion does not fit in `room`.
// Padding ($<n>) is dropped.
size_t expand_terminfo(const char* format, int first, int second, char* out, size_t room);

}  // namespace posix
}  // namespace versw

#endif
