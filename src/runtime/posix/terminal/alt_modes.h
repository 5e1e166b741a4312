// xterm's Alt keys. By default xterm sends Alt with a key as the key's
// character with the eighth bit set, which reads as another character
// (Alt+L as ì). Its modes 1036 (Meta sends Esc) and 1039 (Alt sends Esc)
// make it send Esc before the key instead, as other terminals do. The modes
// are asked for together with the cursor position; each one the terminal
// reports reset is noted in the screen's record, set with the run's set-up
// and reset with its put-back. A terminal that does not report a mode keeps
// it as it is.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_ALT_MODES_H
#define VERSW_RUNTIME_POSIX_TERMINAL_ALT_MODES_H

#include <stdint.h>

#include "runtime/posix/terminal/terminfo.h"

namespace versw {
namespace posix {

// A mode report that came in reply.
void alt_modes_note_report(uint16_t mode, uint16_t state);

// Writes the set (`on`) or the reset of every mode the record holds as
// reported reset. Async-signal-safe; writing either twice does no harm.
void alt_modes_write(TerminalOutput* out, bool on);

}  // namespace posix
}  // namespace versw

#endif
