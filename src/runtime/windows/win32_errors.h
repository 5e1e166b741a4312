// The one place where the Windows host's error codes (GetLastError) become
// Failure kinds. Plain numbers, so that the table builds and is tested on
// any machine.
#ifndef VERSW_RUNTIME_WINDOWS_WIN32_ERRORS_H
#define VERSW_RUNTIME_WINDOWS_WIN32_ERRORS_H

#include <stdint.h>

#include "runtime/failure_rows.h"

namespace versw {
namespace windows {

// Codes that the host itself looks at.
constexpr uint32_t error_file_exists = 80;    // ERROR_FILE_EXISTS
constexpr uint32_t error_broken_pipe = 109;   // ERROR_BROKEN_PIPE
constexpr uint32_t error_handle_eof = 38;     // ERROR_HANDLE_EOF
constexpr uint32_t error_no_more_files = 18;  // ERROR_NO_MORE_FILES

using versw::FileCall;

Failure failure_from_error(uint32_t code, FileCall call);

}  // namespace windows
}  // namespace versw

#endif
