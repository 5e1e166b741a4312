// Standard output and standard input as byte streams.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/host.h"

namespace versw {
namespace host {
namespace {

// Waits without a time limit; a hang-up or an error on the descriptor also ends the wait, and the
// next read then reports it. An interrupted wait counts as success because the caller reads again
// anyway.
bool wait_readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

bool stdout_is_console() {
    return isatty(STDOUT_FILENO) == 1;
}
bool stdin_is_console() {
    return isatty(STDIN_FILENO) == 1;
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        // A write may take only part: of 10 bytes with 4 written, the next pass starts 4 further
        // on with count 6.
        bytes += written;
        count = static_cast<uint16_t>(count - written);
    }
}

StreamRead read_stdin_byte(uint8_t* byte) {
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, byte, 1);
        if (got == 1) return StreamRead::byte;
        if (got == 0) return StreamRead::end;
        // Only a result of -1 gets this far, so errno belongs to this read.
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_readable(STDIN_FILENO)) continue;
        return StreamRead::failed;
    }
}

}  // namespace host
}  // namespace versw
