// Turns what a host call reported into the error number that the failing
// file operation raises.
#ifndef VERSW_RUNTIME_ERROR_TABLE_H
#define VERSW_RUNTIME_ERROR_TABLE_H

#include <stdint.h>

#include "runtime/failure.h"

namespace versw {

// The host calls of the file operations.
enum class FileStep : uint8_t {
    resolve,  // finding the file's name in its directory
    open,     // an open of an existing file, in any access mode
    create,   // creating a missing file
    reopen,   // the open after creating, in any access mode
    seek,
    read,
    write,
    close,
};

uint16_t error_number_for(FileStep step, Failure kind);

}  // namespace versw

#endif
