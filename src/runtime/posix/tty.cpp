#include "runtime/posix/tty.h"

#include <errno.h>

namespace versw {
namespace posix {
namespace {

constexpr tcflag_t cleared_input_flags = IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK;
// A break from the line gives no key and no signal.
constexpr tcflag_t set_input_flags = IGNBRK;
constexpr tcflag_t cleared_local_flags = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

int set_mode_now(int fd, const termios& mode) {
    int result = 0;
    do {
        result = tcsetattr(fd, TCSANOW, &mode);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

bool enter_key_mode(int fd, SavedMode* saved) {
    termios found{};
    if (tcgetattr(fd, &found) != 0) return false;
    termios keys = found;
    keys.c_iflag = (keys.c_iflag & ~cleared_input_flags) | set_input_flags;
    keys.c_lflag &= ~cleared_local_flags;
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (set_mode_now(fd, keys) != 0) return false;
    saved->saved = true;
    saved->fd = fd;
    saved->mode = found;
    return true;
}

void restore_mode(SavedMode* saved) {
    if (!saved->saved) return;
    saved->saved = false;
    set_mode_now(saved->fd, saved->mode);
}

}  // namespace posix
}  // namespace versw
