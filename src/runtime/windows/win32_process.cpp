// Process primitives of the Windows host: critical-error dialogs switched
// off for the run, and the exit.
#include <windows.h>

#include "runtime/host.h"

namespace versw {
namespace host {
namespace {

constexpr UINT no_error_dialogs = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

struct ErrorMode {
    bool arranged;
    UINT saved;
};
ErrorMode error_mode;

}  // namespace

// Every Windows that runs a 64-bit console program runs this one.
uint16_t system_refusal() {
    return 0;
}

// A drive not ready or a write-protected disk becomes an error code of the
// call instead of a dialog.
void arrange_device_failures() {
    error_mode.saved = SetErrorMode(no_error_dialogs);
    error_mode.arranged = true;
}

void undo_device_failures() {
    if (!error_mode.arranged) return;
    error_mode.arranged = false;
    SetErrorMode(error_mode.saved);
}

bool reserve_string_memory() {
    return true;
}

[[noreturn]] void exit_process(uint8_t status) {
    ExitProcess(status);
}

}  // namespace host
}  // namespace versw
