// The terminfo entry of the terminal type that TERM names, read once for
// the run: the key decoder takes its key strings from it, the screen calls
// their sequences. It is kept to the end of the process, since the strings
// that the signal path writes point into it.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_ENTRY_H
#define VERSW_RUNTIME_POSIX_TERMINAL_ENTRY_H

#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

// The name TERM gives, or null when it gives none.
const char* terminal_type();
// The entry, read on the first call; null where TERM names no type or
// terminfo has no entry for it.
const unibi_term* terminal_entry();

}  // namespace posix
}  // namespace versw

#endif
