// Standard output and standard input of the DOS host: handles 1 and 0.
#include "dos_system.h"
#include "int_call.h"
#include "runtime/host.h"

namespace versw {
namespace dos {
namespace {

constexpr uint16_t stdin_handle = 0;
constexpr uint16_t stdout_handle = 1;

// Device information word of IOCTL function 4400h.
constexpr uint16_t info_character_device = 0x0080;
constexpr uint16_t info_console_input = 0x0001;
constexpr uint16_t info_console_output = 0x0002;

bool is_console(uint16_t handle) {
    dos_call(0x4400, handle);
    if (carry()) return false;
    return (block.dx & info_character_device) != 0 &&
           (block.dx & (info_console_input | info_console_output)) != 0;
}

}  // namespace
}  // namespace dos

namespace host {

bool stdout_is_console() {
    return dos::is_console(dos::stdout_handle);
}
bool stdin_is_console() {
    return dos::is_console(dos::stdin_handle);
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    using namespace dos;
    if (count == 0) return;
    if (version() < version_2_00) {
        // Only the start-up failure writes this early, on DOS 1, which has
        // no handles: character by character to the console.
        for (uint16_t i = 0; i < count; ++i) dos_call(0x0200, 0, 0, bytes[i]);
        return;
    }
    dos_call(0x4000, stdout_handle, count, near_offset(bytes));
    // Lost bytes are not reported; nor may a device failure of this write
    // be taken for one of the next file call.
    take_device_failure();
}

StreamRead read_stdin_byte(uint8_t* byte) {
    using namespace dos;
    const uint16_t count = dos_call(0x3F00, stdin_handle, 1, near_offset(byte));
    const bool failed = carry();
    if (take_device_failure() != Failure::none || failed) return StreamRead::failed;
    return count == 0 ? StreamRead::end : StreamRead::byte;
}

}  // namespace host
}  // namespace versw
