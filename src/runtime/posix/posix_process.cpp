// Process primitives of the Linux host.
#include <signal.h>
#include <unistd.h>

#include "posix_start.h"
#include "runtime/host.h"
#include "runtime/posix/end_signals.h"

namespace versw {

namespace posix {

// The signal handlers come before anything changes the terminal, so that
// no signal can find it changed and not put back.
void prepare_process() {
    signal(SIGPIPE, SIG_IGN);
    end_console_on_signals();
}

}  // namespace posix

namespace host {

// Linux runs the program on any version, reports device failures as errno
// values and has memory for the few bytes of strings the program needs.
uint16_t system_refusal() {
    return 0;
}
void arrange_device_failures() {}
void undo_device_failures() {}
bool reserve_string_memory() {
    return true;
}

[[noreturn]] void exit_process(uint8_t status) {
    _exit(status);
}

// The base is the 64 KiB page that holds the main routine in this run; the
// offset counts from the routine's first byte, so that it is the same in
// every run of one build.
CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start) {
    return CodeLocation{static_cast<uint16_t>(routine_start >> 16),
                        static_cast<uint16_t>(return_address - routine_start)};
}

}  // namespace host
}  // namespace versw
