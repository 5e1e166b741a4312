// Raise, the normal end, the end sequence and the start-up failure form.
#ifndef VERSW_RUNTIME_PROGRAM_END_H
#define VERSW_RUNTIME_PROGRAM_END_H

#include <stdint.h>

namespace versw {

// Exit status after a start-up failure.
constexpr uint8_t startup_failure_status = 1;

// Operations that the main routine calls note where the call came from, so
// that a failure deep inside reports the main routine's call site.
void note_call_site(const void* return_address);
#define VERSW_NOTE_CALL_SITE() ::versw::note_call_site(__builtin_return_address(0))

[[noreturn]] void raise_error(uint16_t error_number);
[[noreturn]] void normal_end();
// The normal end when redirected input runs out during the key wait.
[[noreturn]] void end_input();
[[noreturn]] void startup_failure(uint16_t message_number);
// No error and no call site yet: the state of a fresh run.
void reset_end_state();

}  // namespace versw

#endif
