// The one place where the Linux host's errno values become Failure kinds.
#ifndef VERSW_RUNTIME_POSIX_PROCESS_ERRNO_FAILURE_H
#define VERSW_RUNTIME_POSIX_PROCESS_ERRNO_FAILURE_H

#include "runtime/failure_rows.h"

namespace versw {
namespace posix {

using versw::FileCall;

Failure failure_from_errno(int error, FileCall call);

}  // namespace posix
}  // namespace versw

#endif
