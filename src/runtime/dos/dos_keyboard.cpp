// The keyboard of the DOS host: the BIOS type-ahead (INT 16h), the enhanced
// functions where the BIOS has them; break checking through DOS. No DOS
// call is made while keys are awaited, so none can take a waiting Ctrl+C.
#include "bios_keys.h"
#include "dos_system.h"
#include "far_memory.h"
#include "int_call.h"
#include "runtime/host.h"

namespace versw {
namespace dos {
namespace {

// BIOS data area: keyboard flags byte 3 (bit 4: enhanced keyboard) and the
// timer tick count.
constexpr uint16_t bda_keyboard_flags_3 = 0x96;
constexpr uint8_t enhanced_keyboard_bit = 0x10;
constexpr uint16_t bda_tick_count = 0x6C;

struct Keyboard {
    bool started;
    uint8_t saved_break_checking;
    uint8_t read_function;  // 00h or 10h
    uint8_t peek_function;  // 01h or 11h
};
Keyboard keyboard;

void choose_functions() {
    const bool enhanced =
        (far_byte(bios_data_segment, bda_keyboard_flags_3) & enhanced_keyboard_bit) != 0;
    keyboard.read_function = enhanced ? 0x10 : 0x00;
    keyboard.peek_function = enhanced ? 0x11 : 0x01;
}

bool key_waiting() {
    keyboard_call(static_cast<uint16_t>(keyboard.peek_function << 8));
    return !zero();
}

uint16_t take_key() {
    return keyboard_call(static_cast<uint16_t>(keyboard.read_function << 8));
}

uint16_t tick_count() {
    return far_word(bios_data_segment, bda_tick_count);
}

// INT 2Fh exists from DOS 3 on; before, its vector may lead nowhere.
void give_up_time_slice() {
    if (version() >= version_3_00) release_time_slice();
    dos_idle();
}

}  // namespace
}  // namespace dos

namespace host {

void keyboard_start(bool input_redirected) {
    using namespace dos;
    static_cast<void>(input_redirected);
    choose_functions();
    dos_call(0x3300);
    keyboard.saved_break_checking = low_byte(block.dx);
    dos_call(0x3301, 0, 0, 0);
    keyboard.started = true;
}

void keyboard_end() {
    using namespace dos;
    if (!keyboard.started) return;
    keyboard.started = false;
    dos_call(0x3301, 0, 0, keyboard.saved_break_checking);
}

// Ctrl+Break leaves the word 0000h in the type-ahead: it is passed over.
KeyPoll keyboard_poll(KeyString* key) {
    using namespace dos;
    for (;;) {
        if (!key_waiting()) return KeyPoll::none;
        const uint16_t word = take_key();
        if (word == ctrl_break_word) continue;
        *key = key_string_of(word);
        return KeyPoll::key;
    }
}

void keyboard_idle() {
    dos::give_up_time_slice();
}

void keyboard_discard() {
    while (dos::key_waiting()) dos::take_key();
}

void keyboard_wait_key() {
    while (!dos::key_waiting()) dos::give_up_time_slice();
    dos::take_key();
}

// Two ticks of the BIOS timer: between 55 and 110 milliseconds.
void pause_briefly() {
    using namespace dos;
    uint16_t last = tick_count();
    for (uint8_t ticks = 0; ticks < 2;) {
        const uint16_t now = tick_count();
        if (now != last) {
            last = now;
            ++ticks;
        }
    }
}

}  // namespace host
}  // namespace versw
