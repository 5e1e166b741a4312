// Where Windows starts the program: there is no C run-time library, so the
// console events are guarded first and the start sequence does the rest.
#include "console_guard.h"
#include "runtime/start_sequence.h"

extern "C" [[noreturn]] void versw_windows_entry() {
    versw::windows::guard_console_events();
    versw::start_sequence();
}
