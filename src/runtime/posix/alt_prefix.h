// xterm's Alt keys. By default xterm sends Alt with a key as the key's
// character with the eighth bit set, which reads as another character
// (Alt+L as ì). Its modes 1036 (Meta sends Esc) and 1039 (Alt sends Esc)
// make it send Esc before the key instead, as other terminals do. The modes
// are asked for together with the cursor position; each one the terminal
// reports reset is set for the run and reset again at its end. A terminal
// that does not report a mode keeps it as it is.
#ifndef VERSW_RUNTIME_POSIX_ALT_PREFIX_H
#define VERSW_RUNTIME_POSIX_ALT_PREFIX_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/terminal_output.h"

namespace versw {
namespace posix {

// The mode questions, to be sent just ahead of the position query so that
// their answers come before its answer.
extern const char* const alt_prefix_queries;
extern const size_t alt_prefix_queries_length;

// A mode report that came in reply.
void alt_prefix_note_report(uint16_t mode, uint16_t state);

// Sets each mode that was reported reset; a second call does nothing.
void alt_prefix_switch_on(TerminalOutput* out);
// Resets what switch_on set; a second call does nothing.
void alt_prefix_put_back(TerminalOutput* out);

// For a signal handler, while the run's set-up is in force: writes the
// reset, or the set, of every mode the run switches on, and changes no
// state of the main flow. Writing either twice does no harm.
void alt_prefix_write_resets(TerminalOutput* out);
void alt_prefix_write_sets(TerminalOutput* out);

}  // namespace posix
}  // namespace versw

#endif
