// The error report: the error's text, the module and the failing location.
#ifndef VERSW_RUNTIME_ERROR_REPORT_H
#define VERSW_RUNTIME_ERROR_REPORT_H

#include <stdint.h>

#include "runtime/host.h"

namespace versw {

// Large enough for the longest report.
constexpr uint16_t report_capacity = 96;

// Puts the report's bytes into `out`; returns their count.
uint16_t format_error_report(uint16_t error_number, host::CodeLocation location, uint8_t* out);

void write_error_report(uint16_t error_number, host::CodeLocation location);

}  // namespace versw

#endif
