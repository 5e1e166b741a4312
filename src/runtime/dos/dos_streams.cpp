// Standard output and standard input of the DOS host: handles 1 and 0.
#include "runtime/dos/dos_system.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"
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

// A closed handle is taken up by the null device, which DOS opens on the
// lowest free handle; the stream still fails as a closed one would: input
// that cannot be read (not one that ends at once), output that is lost.
constexpr uint16_t standard_handles = 3;
bool stood_in[standard_handles];
constexpr char null_device[] = "NUL";
constexpr uint16_t invalid_handle = 6;

bool is_console(uint16_t handle) {
    if (stood_in[handle]) return false;
    dos_call(dos_function::device_information, handle);
    if (carry()) return false;
    return (block.dx & info_character_device) != 0 &&
           (block.dx & (info_console_input | info_console_output)) != 0;
}

}  // namespace

void take_up_closed_handles() {
    if (version() < version_2_00) return;
    for (uint16_t handle = 0; handle < standard_handles; ++handle) {
        if (dos_call(dos_function::device_information, handle) != invalid_handle || !carry())
            continue;
        const uint16_t opened = dos_call(dos_function::open | dos_function::open_read_write, 0, 0,
                                         near_offset(null_device));
        stood_in[handle] = !carry() && opened == handle;
    }
}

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
        for (uint16_t i = 0; i < count; ++i)
            dos_call(dos_function::write_character, 0, 0, bytes[i]);
        return;
    }
    if (stood_in[stdout_handle]) return;
    dos_call(dos_function::write, stdout_handle, count, near_offset(bytes));
    // Lost bytes are not reported; nor may a device failure of this write
    // be taken for one of the next file call.
    take_device_failure();
}

StreamRead read_stdin_byte(uint8_t* byte) {
    using namespace dos;
    if (stood_in[stdin_handle]) return StreamRead::failed;
    const uint16_t count = dos_call(dos_function::read, stdin_handle, 1, near_offset(byte));
    const bool failed = carry();
    if (take_device_failure() != Failure::none || failed) return StreamRead::failed;
    return count == 0 ? StreamRead::end : StreamRead::byte;
}

}  // namespace host
}  // namespace versw
