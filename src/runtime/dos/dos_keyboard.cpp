// The keyboard of the DOS host: the BIOS type-ahead (INT 16h), the enhanced
// functions where the BIOS has them; break checking through DOS. While keys
// are awaited, no DOS call reads the console but the one that takes the ^C
// of a Ctrl+Break already passed over, so none can take a waiting Ctrl+C.
#include "runtime/dos/dos_system.h"
#include "runtime/dos/far_memory.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"
#include "runtime/host.h"
#include "runtime/pc/bios_keys.h"

namespace versw {
namespace dos {
namespace {

// BIOS data area: keyboard flags byte 3 (bit 4: enhanced keyboard), the
// timer tick count and the break flag (bit 7: Ctrl+Break was pressed).
constexpr uint16_t bda_keyboard_flags_3 = 0x96;
constexpr uint8_t enhanced_keyboard_bit = 0x10;
constexpr uint16_t bda_tick_count = 0x6C;
constexpr uint16_t bda_break_flag = 0x71;
constexpr uint8_t break_pressed_bit = 0x80;

struct Keyboard {
    bool started;
    uint8_t saved_break_checking;
    uint16_t read_function;  // plain or enhanced
    uint16_t peek_function;
    bool break_pending;  // a Ctrl+Break taken whose ^C DOS may still hold
};
Keyboard keyboard;

void choose_functions() {
    const bool enhanced =
        (far_byte(bios_data_segment, bda_keyboard_flags_3) & enhanced_keyboard_bit) != 0;
    keyboard.read_function = enhanced ? keyboard_function::enhanced_read : keyboard_function::read;
    keyboard.peek_function = enhanced ? keyboard_function::enhanced_peek : keyboard_function::peek;
}

bool key_waiting() {
    keyboard_call(keyboard.peek_function);
    return !zero();
}

// Besides its word in the type-ahead, Ctrl+Break leaves the BIOS break flag,
// which FreeDOS checks at its next call, and, through DOS's own INT 1Bh
// handler, a ^C held in front of the console input, which MS-DOS and FreeDOS
// find at the next read. The flag is cleared at once; the held ^C is taken
// with direct console input (no break check) once the type-ahead is empty,
// so that the only character the console can still offer is that one.
void forget_break() {
    if (!keyboard.break_pending || key_waiting()) return;
    keyboard.break_pending = false;
    dos_call(dos_function::direct_console_input, 0, 0, 0x00FF);
}

uint16_t take_key() {
    const uint16_t word = keyboard_call(keyboard.read_function);
    if (word == pc::ctrl_break_word) {
        const uint8_t flag = far_byte(bios_data_segment, bda_break_flag);
        far_store_byte(bios_data_segment, bda_break_flag,
                       static_cast<uint8_t>(flag & ~break_pressed_bit));
        keyboard.break_pending = true;
        forget_break();
    }
    return word;
}

uint16_t tick_count() {
    return far_word(bios_data_segment, bda_tick_count);
}

// A multitasker that answers INT 2Fh 1680h takes the time slice; elsewhere
// the processor halts until the next interrupt (the timer's at the latest).
// INT 2Fh exists from DOS 3 on; before, its vector may lead nowhere.
void give_up_time_slice() {
    dos_idle();
    if (version() >= version_3_00 && release_time_slice()) return;
    halt_until_interrupt();
}

}  // namespace
}  // namespace dos

namespace host {

void keyboard_start() {
    using namespace dos;
    choose_functions();
    dos_call(dos_function::get_break_checking);
    keyboard.saved_break_checking = low_byte(block.dx);
    dos_call(dos_function::set_break_checking, 0, 0, 0);
    keyboard.started = true;
}

void keyboard_end() {
    using namespace dos;
    if (!keyboard.started) return;
    keyboard.started = false;
    forget_break();
    dos_call(dos_function::set_break_checking, 0, 0, keyboard.saved_break_checking);
}

// Ctrl+Break leaves the word 0000h in the type-ahead: it is passed over.
KeyPoll keyboard_poll(KeyString* key) {
    using namespace dos;
    for (;;) {
        if (!key_waiting()) return KeyPoll::none;
        const uint16_t word = take_key();
        if (word == pc::ctrl_break_word) continue;
        *key = pc::key_string_of(word);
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
