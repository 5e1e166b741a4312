// The keyboard of a run at a terminal: standard input in key mode, the bytes
// that were read early, and the decoder that turns bytes into keys. Shared by
// the keyboard calls and by the screen's position query, which reads its
// reply through the same terminal.
#ifndef VERSW_RUNTIME_POSIX_INPUT_KEYBOARD_INPUT_H
#define VERSW_RUNTIME_POSIX_INPUT_KEYBOARD_INPUT_H

#include <stdint.h>

#include "byte_string.h"
#include "runtime/posix/keys/decoder.h"

namespace versw {
namespace posix {

// Puts standard input, when it is a terminal, in key mode and readies the
// decoder. Key mode is a change to the terminal: the caller has the signal
// handlers installed, or signals held back until they are. False when
// there is no such keyboard.
bool keyboard_open();
bool keyboard_is_open();
int keyboard_fd();

// A byte read ahead of a reply that the terminal gave: a key typed ahead,
// delivered before anything read later.
void keyboard_keep_byte(uint8_t byte);
// The position query had no reply in time; a late one is not a key.
void keyboard_expect_position_reply();

// Takes bytes that are already there until they make a whole key or
// report, as the decoder gives them; never waits. An incomplete sequence is
// ended once the escape wait time has passed without a further byte, and
// is incomplete until then; hang_up when the terminal is gone, or when
// there is no keyboard (a terminal that refused key mode gives no keys).
KeyStep keyboard_take_key(KeyString* key);
// Sleeps until a byte arrives, the terminal hangs up or a signal comes (a
// resize or continue among them), and while an incomplete sequence waits
// for its next byte no longer than the decoder's escape wait: that is the
// only timer. Returns at once when bytes read early are waiting, and, for
// a caller that follows the screen (`for_screen`), when a resize or
// continue is still to be followed.
void keyboard_wait_input(bool for_screen);

}  // namespace posix
}  // namespace versw

#endif
