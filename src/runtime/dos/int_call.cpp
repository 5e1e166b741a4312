/*
 * Issues interrupts through one shared register block: the longer overload fills the block and
 * hands over to the shorter one, which sends it as it stands.
 */
#include "int_call.h"

extern "C" [[gnu::regparm(3)]] void versw_int_call(uint8_t number,
                                                   versw::dos::Registers* registers);

namespace versw {
namespace dos {

Registers block;

void interrupt(uint8_t number) {
    versw_int_call(number, &block);
}

uint16_t interrupt(uint8_t number, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    // Zeroes SI, DI, DS and ES as well, so no value of an earlier call carries over.
    block = Registers{};
    block.ax = ax;
    block.bx = bx;
    block.cx = cx;
    block.dx = dx;
    interrupt(number);
    return block.ax;
}

}  // namespace dos
}  // namespace versw
