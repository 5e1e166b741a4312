// Finding the map header file whatever the case of its name.
#ifndef VERSW_RUNTIME_NAME_LOOKUP_H
#define VERSW_RUNTIME_NAME_LOOKUP_H

#include <stdint.h>

#include "runtime/host.h"

namespace versw {

// The path of the file named `name` (1 to max_host_path bytes; `upper` is
// the name upper-cased): the exact name when something of that name
// exists, else the upper-cased one when that exists, else the name in the
// directory that differs from it only in the case of a to z and sorts
// first byte by byte, whatever order the directory lists them in. When
// none exists, the upper-cased name, under which the file is created. A
// directory that cannot be listed to its end fails the lookup: what it
// holds is not known.
Failure find_file_name(const uint8_t* name, const uint8_t* upper, uint16_t length, HostPath* path);

}  // namespace versw

#endif
