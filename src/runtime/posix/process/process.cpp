// The process of the Linux host: what it arranges before the start
// sequence runs, and the process primitives of host.h.
#include "runtime/posix/process/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <unistd.h>

#include "runtime/host.h"
#include "runtime/posix/process/io.h"

namespace versw {

namespace posix {
namespace {

// A closed descriptor stands in as one that fails the same way: standard
// input that cannot be read (not one that ends at once), standard output
// and error that cannot be written.
struct StandIn {
    int fd;
    int flags;
};
constexpr StandIn stand_ins[] = {
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
};

constexpr size_t stand_in_count = sizeof stand_ins / sizeof stand_ins[0];

bool is_closed(int fd) {
    return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

// One look at all three: poll marks a closed descriptor POLLNVAL. Where poll
// itself fails, each descriptor is asked on its own.
void find_closed(bool (&closed)[stand_in_count]) {
    pollfd looked[stand_in_count];
    for (size_t i = 0; i < stand_in_count; ++i) looked[i] = pollfd{stand_ins[i].fd, 0, 0};
    const bool polled = retry_on_eintr([&] { return poll(looked, stand_in_count, 0); }) >= 0;
    for (size_t i = 0; i < stand_in_count; ++i) {
        closed[i] = polled ? (looked[i].revents & POLLNVAL) != 0 : is_closed(stand_ins[i].fd);
    }
}

// Opens take the lowest free descriptor: going up from 0, each open lands on
// the descriptor it stands in for. Without /dev/null the root directory
// serves, which refuses reads and writes alike.
void take_up_closed_descriptors() {
    bool closed[stand_in_count];
    find_closed(closed);
    for (size_t i = 0; i < stand_in_count; ++i) {
        if (!closed[i]) continue;
        const StandIn& stand_in = stand_ins[i];
        if (open("/dev/null", stand_in.flags | O_NOCTTY) == stand_in.fd) continue;
        open("/", O_RDONLY | O_DIRECTORY);
    }
}

}  // namespace

// The handlers that put a terminal back come with the first change to one
// (key mode, the screen's set-up), not here.
void prepare_process() {
    take_up_closed_descriptors();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace posix

namespace host {

// Linux runs the program on any version, reports device failures as errno
// values and has memory for the few bytes of strings the program needs.
uint16_t system_refusal() {
    return 0;
}
void arrange_device_failures() {}
void undo_device_failures() {}
bool reserve_string_memory() {
    return true;
}

[[noreturn]] void exit_process(uint8_t status) {
    _exit(status);
}

}  // namespace host
}  // namespace versw
