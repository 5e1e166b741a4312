// The one place where the Linux host's errno values become Failure kinds.
#ifndef VERSW_RUNTIME_POSIX_ERRNO_FAILURE_H
#define VERSW_RUNTIME_POSIX_ERRNO_FAILURE_H

#include "runtime/failure.h"

namespace versw {
namespace posix {

// The call that failed: some errno values mean different things in each.
enum class FileCall : uint8_t { scan, open, create, seek, read, write, close };

Failure failure_from_errno(int error, FileCall call);

}  // namespace posix
}  // namespace versw

#endif
