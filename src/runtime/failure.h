// What went wrong in a host call, said without any host's own codes. Each host
// turns its error codes into these kinds; the core's error table turns kinds
// into error numbers.
#ifndef VERSW_RUNTIME_FAILURE_H
#define VERSW_RUNTIME_FAILURE_H

#include <stdint.h>

namespace versw {

enum class Failure : uint8_t {
    none = 0,
    not_found,       // the file does not exist
    path_not_found,  // the directory does not exist
    access_denied,   // the file or directory may not be used this way
    lock_conflict,   // another process holds a conflicting sharing mode or lock
    directory_full,  // the directory can take no further entry
    medium_full,     // no room left on the medium
    // Failures of the storage device itself.
    write_protected,
    drive_missing,
    not_ready,
    unknown_medium,
    write_fault,
    device_error,  // data, seek, sector, read or general failure
    other,
};

}  // namespace versw

#endif
