// The one place that retries a system call a signal interrupted. A handler
// of ours may run during any call (a resize, a stop and continue); the call
// is then made again as if nothing had happened.
#ifndef VERSW_RUNTIME_POSIX_EINTR_RETRY_H
#define VERSW_RUNTIME_POSIX_EINTR_RETRY_H

#include <errno.h>

namespace versw {
namespace posix {

// Calls `call` until it returns something other than -1 with errno EINTR,
// and returns that result.
template <typename Call>
auto retry_on_eintr(Call call) -> decltype(call()) {
    for (;;) {
        const auto result = call();
        if (!(result == -1 && errno == EINTR)) return result;
    }
}

}  // namespace posix
}  // namespace versw

#endif
