// The one place that retries a system call a signal interrupted. A handler
// of ours may run during any call (a resize, a stop and continue); the call
// is then made again as if nothing had happened.
#ifndef VERSW_RUNTIME_POSIX_PROCESS_EINTR_RETRY_H
#define VERSW_RUNTIME_POSIX_PROCESS_EINTR_RETRY_H

#include <errno.h>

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

}  // namespace posix
}  // namespace versw

#endif
