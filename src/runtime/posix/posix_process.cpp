// Process primitives of the Linux host.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "posix_start.h"
#include "runtime/host.h"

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

bool is_closed(int fd) {
    return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

// Opens take the lowest free descriptor: going up from 0, each open lands on
// the descriptor it stands in for. Without /dev/null the root directory
// serves, which refuses reads and writes alike.
void take_up_closed_descriptors() {
    for (const StandIn& stand_in : stand_ins) {
        if (!is_closed(stand_in.fd)) continue;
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

// The base is the 64 KiB page that holds the main routine in this run; the
// offset counts from the routine's first byte, so that it is the same in
// every run of one build.
CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start) {
    return CodeLocation{static_cast<uint16_t>(routine_start >> 16),
                        static_cast<uint16_t>(return_address - routine_start)};
}

}  // namespace host
}  // namespace versw
