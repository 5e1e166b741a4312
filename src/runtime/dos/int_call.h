// DOS and BIOS services from C++: one register block, and one caller that
// issues an interrupt with it (see startup.S).
#ifndef VERSW_RUNTIME_DOS_INT_CALL_H
#define VERSW_RUNTIME_DOS_INT_CALL_H

#include <stdint.h>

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

constexpr uint16_t carry_flag = 0x0001;
constexpr uint16_t zero_flag = 0x0040;

constexpr uint8_t int_video = 0x10;
constexpr uint8_t int_keyboard = 0x16;
constexpr uint8_t int_terminate = 0x20;
constexpr uint8_t int_dos = 0x21;
constexpr uint8_t int_dos_idle = 0x28;
constexpr uint8_t int_multiplex = 0x2F;

// The block of the last call: its inputs, then what the interrupt left.
extern Registers block;

// Issues the interrupt with `block` as it stands.
void interrupt(uint8_t number);
// Sets AX, BX, CX and DX (the rest 0), issues the interrupt and returns AX.
uint16_t interrupt(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

inline uint16_t dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return interrupt(int_dos, ax, bx, cx, dx);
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

// A 16-bit offset in the program's own segment.
inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace dos
}  // namespace versw

#endif
