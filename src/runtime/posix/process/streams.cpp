// Standard output and standard input as byte streams.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/host.h"
#include "runtime/posix/process/io.h"

namespace versw {
namespace posix {
namespace {

enum class Known : uint8_t { not_asked, terminal, other };
Known stdin_kind = Known::not_asked;
Known stdout_kind = Known::not_asked;

bool is_terminal(int fd, Known* kind) {
    if (*kind == Known::not_asked) *kind = isatty(fd) == 1 ? Known::terminal : Known::other;
    return *kind == Known::terminal;
}

bool wait_readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace
}  // namespace posix

namespace host {

// Asked of the system once, at the first call, and the same for the rest of
// the run.
bool stdout_is_console() {
    return posix::is_terminal(STDOUT_FILENO, &posix::stdout_kind);
}
bool stdin_is_console() {
    return posix::is_terminal(STDIN_FILENO, &posix::stdin_kind);
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    posix::write_all(STDOUT_FILENO, bytes, count);
}

StreamRead read_stdin_byte(uint8_t* byte) {
    for (;;) {
        const ssize_t got = posix::retry_on_eintr([&] { return read(STDIN_FILENO, byte, 1); });
        if (got == 1) return StreamRead::byte;
        if (got == 0) return StreamRead::end;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && posix::wait_readable(STDIN_FILENO))
            continue;
        return StreamRead::failed;
    }
}

}  // namespace host
}  // namespace versw
