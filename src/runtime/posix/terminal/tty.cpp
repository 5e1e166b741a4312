#include "runtime/posix/terminal/tty.h"

#include <sys/ioctl.h>

#include <atomic>

#include "runtime/posix/process/io.h"
#include "runtime/posix/terminal/record.h"

namespace versw {
namespace posix {
namespace {

constexpr tcflag_t cleared_input_flags = IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK;
// A break from the line gives no key and no signal.
constexpr tcflag_t set_input_flags = IGNBRK;
constexpr tcflag_t cleared_local_flags = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

void note_in_force(SavedMode* saved) {
    for (std::atomic<SavedMode*>& slot : record.modes_in_force) {
        SavedMode* empty = nullptr;
        if (slot.compare_exchange_strong(empty, saved)) return;
    }
}

void forget_in_force(SavedMode* saved) {
    for (std::atomic<SavedMode*>& slot : record.modes_in_force) {
        SavedMode* found = saved;
        slot.compare_exchange_strong(found, nullptr);
    }
}

int set_mode_now(int fd, const termios& mode) {
    return retry_on_eintr([&] { return tcsetattr(fd, TCSANOW, &mode); });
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
    saved->putting_back = 0;
    saved->saved = 1;
    note_in_force(saved);
    if (set_mode_now(fd, keys) == 0) return true;
    forget_in_force(saved);
    saved->saved = 0;
    return false;
}

// The mode goes back before it is forgotten: a signal in between puts it
// back a second time, which changes nothing, and a continue in between
// leaves it back.
void restore_mode(SavedMode* saved) {
    if (saved->saved == 0) return;
    saved->putting_back = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    set_mode_now(saved->fd, saved->mode);
    forget_in_force(saved);
    saved->saved = 0;
}

// From a signal handler: the slots are left as they are, for the main flow.
void restore_every_mode() {
    for (std::atomic<SavedMode*>& slot : record.modes_in_force) {
        SavedMode* saved = slot.load();
        if (saved != nullptr) set_mode_now(saved->fd, saved->mode);
    }
}

void take_up_every_mode() {
    for (std::atomic<SavedMode*>& slot : record.modes_in_force) {
        SavedMode* saved = slot.load();
        if (saved != nullptr && saved->putting_back == 0) set_mode_now(saved->fd, saved->keys);
    }
}

// TIOCSTI is Linux's (and the BSDs'); where the system lacks it, the bytes
// are lost as where the kernel refuses them.
bool give_back_to_terminal(int fd, const uint8_t* bytes, size_t count) {
#ifdef TIOCSTI
    for (size_t i = 0; i < count; ++i) {
        char byte = static_cast<char>(bytes[i]);
        if (ioctl(fd, TIOCSTI, &byte) != 0) return false;
    }
    return true;
#else
    (void)fd;
    (void)bytes;
    return count == 0;
#endif
}

}  // namespace posix
}  // namespace versw
