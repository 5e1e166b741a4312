// Process primitives of the Linux host.
#include <unistd.h>

#include "runtime/host.h"

namespace versw {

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

}  // namespace host
}  // namespace versw
