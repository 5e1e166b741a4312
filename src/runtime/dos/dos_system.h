// What the DOS host parts share: the system version and the check for a
// critical error after each DOS call.
#ifndef VERSW_RUNTIME_DOS_DOS_SYSTEM_H
#define VERSW_RUNTIME_DOS_DOS_SYSTEM_H

#include <stdint.h>

#include "runtime/failure.h"

namespace versw {
namespace dos {

// Major version in the high byte, minor in the low one: 0x030A is 3.10.
uint16_t version();

constexpr uint16_t version_2_00 = 0x0200;
constexpr uint16_t version_2_10 = 0x020A;
constexpr uint16_t version_3_00 = 0x0300;
constexpr uint16_t version_3_10 = 0x030A;
constexpr uint16_t version_3_30 = 0x031E;

// A handle 0, 1 or 2 that is closed at start is taken up, so that no file
// opened later gets it.
void take_up_closed_handles();

// The device failure that the critical-error handler recorded since the
// last call, or Failure::none; the record is cleared.
Failure take_device_failure();

}  // namespace dos
}  // namespace versw

#endif
