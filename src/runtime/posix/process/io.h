// The one place that retries a system call a signal interrupted, and small
// calls on file descriptors that several parts of the Linux host use. A
// handler of ours may run during any call (a resize, a stop and continue);
// the call is then made again as if nothing had happened.
#ifndef VERSW_RUNTIME_POSIX_PROCESS_IO_H
#define VERSW_RUNTIME_POSIX_PROCESS_IO_H

#include <errno.h>
#include <stddef.h>
#include <stdint.h>

namespace versw {
namespace posix {

template <typename Result>
bool failed(Result* result) {
    return result == nullptr;
}
template <typename Result>
bool failed(Result result) {
    return result == -1;
}

// Calls `call` until it returns something other than its failure (-1, or
// a null pointer) with errno EINTR, and returns that result.
template <typename Call>
auto retry_on_eintr(Call call) -> decltype(call()) {
    for (;;) {
        errno = 0;
        const auto result = call();
        if (!(failed(result) && errno == EINTR)) return result;
    }
}

// Writes every byte, retrying after signals and waiting while a
// non-blocking descriptor is full; false when the descriptor takes no more
// (the rest is lost).
bool write_all(int fd, const void* bytes, size_t count);

// Milliseconds of the monotonic clock.
int64_t monotonic_ms();

}  // namespace posix
}  // namespace versw

#endif
