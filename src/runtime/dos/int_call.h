// DOS and BIOS services from C++: one register block, and the callers in
// int_callers.S that issue an interrupt with it.
#ifndef VERSW_RUNTIME_DOS_INT_CALL_H
#define VERSW_RUNTIME_DOS_INT_CALL_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/dos/register_block.h"

namespace versw {
namespace dos {

struct Registers {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
    uint16_t di;
    uint16_t flags;
    uint16_t ds;  // 0: the program's own segment
    uint16_t es;
};

// The assembly callers address the block by these offsets.
static_assert(offsetof(Registers, ax) == REGISTERS_AX, "register block: AX");
static_assert(offsetof(Registers, bx) == REGISTERS_BX, "register block: BX");
static_assert(offsetof(Registers, cx) == REGISTERS_CX, "register block: CX");
static_assert(offsetof(Registers, dx) == REGISTERS_DX, "register block: DX");
static_assert(offsetof(Registers, si) == REGISTERS_SI, "register block: SI");
static_assert(offsetof(Registers, di) == REGISTERS_DI, "register block: DI");
static_assert(offsetof(Registers, flags) == REGISTERS_FLAGS, "register block: flags");
static_assert(offsetof(Registers, ds) == REGISTERS_DS, "register block: DS");
static_assert(offsetof(Registers, es) == REGISTERS_ES, "register block: ES");
static_assert(sizeof(Registers) == REGISTERS_SIZE, "register block: size");

constexpr uint16_t carry_flag = 0x0001;
constexpr uint16_t zero_flag = 0x0040;

constexpr uint8_t int_dos = 0x21;

}  // namespace dos
}  // namespace versw

extern "C" {
// The register block of the last call: its inputs, then what the interrupt
// left (int_callers.S).
extern versw::dos::Registers versw_registers;
// Issues the interrupt with the block.
[[gnu::regparm(3)]] void versw_int_call(uint8_t number, versw::dos::Registers* registers);
// Set AX, BX, CX and DX (the rest of the block 0), issue INT 21h, 10h or
// 16h, and return AX.
[[gnu::regparm(3)]] uint16_t versw_dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
[[gnu::regparm(3)]] uint16_t versw_video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
[[gnu::regparm(3)]] uint16_t versw_keyboard(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
}

namespace versw {
namespace dos {

inline Registers& block = versw_registers;

inline void interrupt(uint8_t number) {
    versw_int_call(number, &versw_registers);
}

inline uint16_t dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return versw_dos(ax, bx, cx, dx);
}
inline uint16_t video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return versw_video(ax, bx, cx, dx);
}
inline uint16_t keyboard_call(uint16_t ax) {
    return versw_keyboard(ax, 0, 0, 0);
}

// Flags of the last call.
inline bool carry() {
    return (block.flags & carry_flag) != 0;
}
inline bool zero() {
    return (block.flags & zero_flag) != 0;
}

constexpr uint8_t high_byte(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t low_byte(uint16_t word) {
    return static_cast<uint8_t>(word & 0xFF);
}

// INT 28h (DOS idle): nothing in, nothing out that matters.
inline void dos_idle() {
    asm volatile("int $0x28" : : : "eax", "ebx", "ecx", "edx", "esi", "edi", "memory");
}
// INT 2Fh function 1680h (give up the time slice): true where a multitasker
// took it (AL 0).
inline bool release_time_slice() {
    uint16_t ax = 0x1680;
    asm volatile("int $0x2F" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "memory");
    return low_byte(ax) == 0;
}
// Waits for the next interrupt; interrupts are enabled first, so one comes.
inline void halt_until_interrupt() {
    asm volatile("sti\n\thlt" : : : "memory");
}

// A 16-bit offset in the program's own segment.
inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace dos
}  // namespace versw

#endif
