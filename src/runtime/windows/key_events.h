// Key events of the Windows console (the fields of a KEY_EVENT_RECORD) as
// the key strings of poll key: the BIOS key word made from the scan code,
// the enhanced-key flag, the modifiers and the character, as the PC BIOS
// makes it for the same key.
// Plain numbers, so that the translation builds and is tested anywhere.
#ifndef VERSW_RUNTIME_WINDOWS_KEY_EVENTS_H
#define VERSW_RUNTIME_WINDOWS_KEY_EVENTS_H

#include <stdint.h>

#include "byte_string.h"

namespace versw {
namespace windows {

// The virtual key of Ctrl+Break.
constexpr uint16_t vk_cancel = 0x03;

struct KeyEvent {
    bool key_down;
    uint16_t virtual_key;
    uint16_t scan_code;
    uint16_t character;  // UTF-16, 0 when the key types none
    uint32_t control_state;
};

// What the events of one keyboard have told so far that a later event
// needs: whether keypad digits were typed since Alt went down, so that the
// release of Alt gives the character they typed.
struct KeyEventState {
    bool alt_keypad_digits;
};

// False when the event is no key press at all (a key released, a modifier
// key alone, Ctrl+Break): poll key passes over it. Else `key` gets the key
// string, empty for a key that is discarded. The release of Alt is a key
// press only after keypad digits typed while Alt was held: it then gives
// the character they typed.
bool key_string_of_event(const KeyEvent& event, KeyEventState* state, KeyString* key);

// Ctrl+Break pressed: no key for poll key, but a key at the return prompt.
bool is_ctrl_break(const KeyEvent& event);

}  // namespace windows
}  // namespace versw

#endif
