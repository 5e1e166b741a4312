// Process primitives of the DOS host: the version check, the critical-error
// handler, the memory check of the start-up code, the error location and
// the exit.
#include "runtime/catalogue.h"
#include "runtime/dos/dos_errors.h"
#include "runtime/dos/dos_system.h"
#include "runtime/dos/far_memory.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"
#include "runtime/host.h"

extern "C" {
extern uint8_t versw_dos_memory_ok_early;
extern volatile uint8_t versw_dos_critical_code;
extern uint8_t versw_dos_can_fail;
void versw_critical_error_handler();
}

namespace versw {
namespace dos {
namespace {

constexpr uint8_t critical_error_vector = 0x24;

uint16_t dos_version;

struct SavedVector {
    bool saved;
    uint16_t offset;
    uint16_t segment;
};
SavedVector saved_critical_handler;

void set_vector(uint8_t number, uint16_t segment, uint16_t offset) {
    block = Registers{};
    block.ax = static_cast<uint16_t>(dos_function::set_vector | number);
    block.dx = offset;
    block.ds = segment;
    interrupt(int_dos);
}

uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace

uint16_t version() {
    if (dos_version == 0) {
        const uint16_t ax = dos_call(dos_function::version);
        // DOS 1 leaves AL at 0; count it as 1.0.
        const uint8_t major = low_byte(ax) == 0 ? 1 : low_byte(ax);
        dos_version = static_cast<uint16_t>(major << 8 | high_byte(ax));
    }
    return dos_version;
}

Failure take_device_failure() {
    const uint8_t recorded = versw_dos_critical_code;
    if (recorded == 0) return Failure::none;
    versw_dos_critical_code = 0;
    return device_failure_of(static_cast<uint8_t>(recorded - 1));
}

}  // namespace dos

namespace host {

uint16_t system_refusal() {
    return dos::version() < dos::version_2_10 ? message::requires_dos : 0;
}

void arrange_device_failures() {
    using namespace dos;
    versw_dos_can_fail = version() >= version_3_10 ? 1 : 0;
    versw_dos_critical_code = 0;
    const uint16_t vector_offset = critical_error_vector * 4;
    saved_critical_handler =
        SavedVector{true, far_word(0, vector_offset), far_word(0, vector_offset + 2)};
    set_vector(critical_error_vector, code_segment(),
               near_offset(reinterpret_cast<const void*>(&versw_critical_error_handler)));
}

// A handler in segment 0 cannot be given back through the register block
// (0 there means the program's own segment); DOS puts back the vector of the
// program's start when the program ends in any case.
void undo_device_failures() {
    if (!dos::saved_critical_handler.saved || dos::saved_critical_handler.segment == 0) return;
    dos::saved_critical_handler.saved = false;
    dos::set_vector(dos::critical_error_vector, dos::saved_critical_handler.segment,
                    dos::saved_critical_handler.offset);
}

// The start-up code found room for the data and the stack below the end of
// the memory that DOS gave the program.
bool reserve_string_memory() {
    return versw_dos_memory_ok_early != 0;
}

[[noreturn]] void exit_process(uint8_t status) {
    if (dos::version() >= dos::version_2_00) {
        dos::dos_call(static_cast<uint16_t>(dos::dos_function::exit | status));
    }
    // DOS 1 knows no exit status; INT 20h ends the program whose segment
    // prefix is the caller's code segment, as it is in a .COM program.
    asm volatile("int $0x20");
    for (;;) {
    }
}

// The main routine's code segment, and the offset that the call pushed.
CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start) {
    static_cast<void>(routine_start);
    return CodeLocation{dos::code_segment(), static_cast<uint16_t>(return_address)};
}

}  // namespace host
}  // namespace versw
