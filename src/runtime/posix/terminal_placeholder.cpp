// Stand-in screen and keyboard: plain lines and raw bytes, until the
// terminal layer takes over.
#include <poll.h>
#include <unistd.h>

#include "runtime/host.h"

namespace versw {
namespace host {

bool screen_start(bool, ScreenStart*) {
    return false;
}
void screen_write(uint16_t, uint16_t, const uint8_t*, uint16_t) {}
void screen_scroll_up() {}
void screen_hide_cursor() {}
void screen_flush() {}
void screen_end(bool, uint16_t, uint16_t) {}

void keyboard_start(bool) {}
void keyboard_end() {}

KeyPoll keyboard_poll(KeyString* key) {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (poll(&watched, 1, 0) <= 0) return KeyPoll::none;
    uint8_t byte = 0;
    if (read(STDIN_FILENO, &byte, 1) != 1) return KeyPoll::hang_up;
    *key = char_key(byte);
    return KeyPoll::key;
}

void keyboard_idle() {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    poll(&watched, 1, -1);
}

void keyboard_discard() {}
void keyboard_wait_key() {
    uint8_t byte = 0;
    if (read(STDIN_FILENO, &byte, 1) < 0) return;
}
void pause_briefly() {}

}  // namespace host
}  // namespace versw
