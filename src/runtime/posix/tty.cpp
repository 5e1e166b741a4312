#include "runtime/posix/tty.h"

#include <errno.h>
#include <sys/ioctl.h>

namespace versw {
namespace posix {
namespace {

constexpr tcflag_t cleared_input_flags = IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK;
// A break from the line gives no key and no signal.
constexpr tcflag_t set_input_flags = IGNBRK;
constexpr tcflag_t cleared_local_flags = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

// The standard input and the controlling terminal: at most two modes are
// in force at once.
constexpr size_t most_modes = 2;
SavedMode* modes_in_force[most_modes];

void note_in_force(SavedMode* saved) {
    for (SavedMode*& slot : modes_in_force) {
        if (slot == nullptr) {
            slot = saved;
            return;
        }
    }
}

void forget_in_force(SavedMode* saved) {
    for (SavedMode*& slot : modes_in_force) {
        if (slot == saved) slot = nullptr;
    }
}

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
    // Known before it takes effect, so that a signal in between finds it.
    saved->fd = fd;
    saved->mode = found;
    saved->keys = keys;
    saved->saved = true;
    note_in_force(saved);
    if (set_mode_now(fd, keys) == 0) return true;
    saved->saved = false;
    forget_in_force(saved);
    return false;
}

void restore_mode(SavedMode* saved) {
    if (!saved->saved) return;
    saved->saved = false;
    forget_in_force(saved);
    set_mode_now(saved->fd, saved->mode);
}

void restore_every_mode() {
    for (SavedMode* saved : modes_in_force) {
        if (saved != nullptr) restore_mode(saved);
    }
}

void give_back_every_mode() {
    for (SavedMode* saved : modes_in_force) {
        if (saved != nullptr) set_mode_now(saved->fd, saved->mode);
    }
}

void take_up_every_mode() {
    for (SavedMode* saved : modes_in_force) {
        if (saved != nullptr) set_mode_now(saved->fd, saved->keys);
    }
}

bool give_back_to_terminal(int fd, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char byte = static_cast<char>(bytes[i]);
        if (ioctl(fd, TIOCSTI, &byte) != 0) return false;
    }
    return true;
}

}  // namespace posix
}  // namespace versw
