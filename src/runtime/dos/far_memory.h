// Bytes outside the program's segment: the BIOS data area, the interrupt
// vectors and text video memory, reached through FS.
#ifndef VERSW_RUNTIME_DOS_FAR_MEMORY_H
#define VERSW_RUNTIME_DOS_FAR_MEMORY_H

#include <stdint.h>

namespace versw {
namespace dos {

constexpr uint16_t bios_data_segment = 0x0040;

// Loads FS with the segment and leaves it there afterwards, so each access sets FS anew and relies
// on no earlier value.
inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    // The offset is widened to 32 bits because it addresses memory through a full register, whose
    // upper half must be zero to stay within the 64 KB segment. The q constraint picks a register
    // that has a byte form.
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

// The offset must be at most 0xFFFE: the second byte of a word at 0xFFFF would lie past the
// segment's end.
inline uint16_t far_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void far_store_byte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

inline void far_store_word(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
                 : "memory");
}

}  // namespace dos
}  // namespace versw

#endif
