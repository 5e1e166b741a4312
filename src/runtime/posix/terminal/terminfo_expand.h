// Expands a terminfo string with its numeric parameters, the whole
// parameter language (terminfo(5), "Parameterized Strings"): %d %o %x %X %s
// with printf's flags, width and precision, %c, %p1-%p9, %P and %g with
// dynamic (a-z) and static (A-Z) variables, %'c', %{n}, %l, %i, the
// arithmetic, bit, comparison and logical operators, %! %~, and
// %? %t %e %;. No call that a signal handler may not make: no allocation,
// no locale, no stdio. Every path of the host writes its terminfo strings
// with it.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_TERMINFO_EXPAND_H
#define VERSW_RUNTIME_POSIX_TERMINAL_TERMINFO_EXPAND_H

#include <stddef.h>

namespace versw {
namespace posix {

constexpr int terminfo_parameter_count = 9;

// Writes the expansion into `out` and returns its length; 0 when it does
// not fit in `room` (then nothing of it is to be written). A '%' that opens
// no operation of the language (a string cut off inside one, or a reply's
// pattern such as %[...]) is written as it stands, as unibilium does.
// Padding ($<n>) is dropped: a pseudo-terminal or a fast line does not need
// the delay. Every variable starts at 0 for each string; a pop from an
// empty stack gives 0, and so does a division by 0.
size_t expand_terminfo(const char* format, const int (&parameters)[terminfo_parameter_count],
                       char* out, size_t room);

// The same with the first two parameters, the rest 0.
size_t expand_terminfo(const char* format, int first, int second, char* out, size_t room);

}  // namespace posix
}  // namespace versw

#endif
