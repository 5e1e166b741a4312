#include "runtime/posix/process/io.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace versw {
namespace posix {

namespace {

// A non-blocking descriptor that is full for now: waits until it takes
// bytes again, or says it never will.
bool wait_writable(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    const int ready = retry_on_eintr([&] { return poll(&watched, 1, -1); });
    return ready > 0 && (watched.revents & POLLNVAL) == 0;
}

}  // namespace

bool write_all(int fd, const void* bytes, size_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = retry_on_eintr([&] { return write(fd, from, count); });
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd)) {
            continue;
        }
        if (written <= 0) return false;
        from += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace posix
}  // namespace versw
