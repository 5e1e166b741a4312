// DOS error codes and critical-error codes as the core's failure kinds.
#ifndef VERSW_RUNTIME_DOS_DOS_ERRORS_H
#define VERSW_RUNTIME_DOS_DOS_ERRORS_H

#include <stdint.h>

#include "runtime/failure.h"

namespace versw {
namespace dos {

constexpr uint16_t error_access_denied = 5;

// The device error code that the critical-error handler received.
Failure device_failure_of(uint8_t device_code);

// A failed call's error code (AX). For "access denied", `extended` is the
// extended error (function 59h, DOS 3 and later), else 0: it tells a
// sharing or lock conflict, or a directory without room for an entry.
Failure call_failure_of(uint16_t code, uint16_t extended);

}  // namespace dos
}  // namespace versw

#endif
