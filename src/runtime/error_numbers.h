// The run-time error numbers that this program raises.
#ifndef VERSW_RUNTIME_ERROR_NUMBERS_H
#define VERSW_RUNTIME_ERROR_NUMBERS_H

#include <stdint.h>

namespace versw {
namespace error {
constexpr uint16_t device_fault = 25;
constexpr uint16_t bad_file_name_or_number = 52;
constexpr uint16_t file_not_found = 53;
constexpr uint16_t file_already_open = 55;
constexpr uint16_t device_io_error = 57;
constexpr uint16_t disk_full = 61;
// error_number_for falls back to this for a seek failure that no row of its table matches.
constexpr uint16_t bad_record_number = 63;
constexpr uint16_t bad_file_name = 64;
constexpr uint16_t too_many_files = 67;
constexpr uint16_t device_unavailable = 68;
// Stands for two kinds of failure: a sharing or lock conflict and a write-protected medium.
constexpr uint16_t permission_denied = 70;
constexpr uint16_t disk_not_ready = 71;
constexpr uint16_t disk_media_error = 72;
// The fallback of error_number_for for steps other than a seek, for example when an open meets
// access_denied.
constexpr uint16_t path_file_access_error = 75;
constexpr uint16_t path_not_found = 76;
}  // namespace error
}  // namespace versw

#endif
