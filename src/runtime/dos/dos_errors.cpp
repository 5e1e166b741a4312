#include "runtime/dos/dos_errors.h"

#include <stddef.h>

namespace versw {
namespace dos {
namespace {

struct CodeKind {
    uint16_t code;
    Failure kind;
};

// Device error codes of the critical-error handler; 0Dh and 0Eh are
// sharing and lock violations.
constexpr CodeKind device_kinds[] = {
    {0x00, Failure::write_protected}, {0x01, Failure::drive_missing},
    {0x02, Failure::not_ready},       {0x07, Failure::unknown_medium},
    {0x0A, Failure::write_fault},     {0x0D, Failure::lock_conflict},
    {0x0E, Failure::lock_conflict},
};

// DOS error codes of failed calls.
constexpr CodeKind call_kinds[] = {
    {2, Failure::not_found},         // file not found
    {3, Failure::path_not_found},    // path not found
    {5, Failure::access_denied},     // access denied
    {15, Failure::drive_missing},    // invalid drive
    {19, Failure::write_protected},  // write-protected disk
    {21, Failure::not_ready},        // drive not ready
    {29, Failure::write_fault},      // write fault
    {32, Failure::lock_conflict},    // sharing violation
    {33, Failure::lock_conflict},    // lock violation
};

// Extended errors that say why access was denied.
constexpr CodeKind denial_reasons[] = {
    {32, Failure::lock_conflict},   // sharing violation
    {33, Failure::lock_conflict},   // lock violation
    {82, Failure::directory_full},  // cannot make directory entry
};

template <size_t N>
Failure find_kind(const CodeKind (&table)[N], uint16_t code, Failure otherwise) {
    for (const CodeKind& entry : table) {
        if (entry.code == code) return entry.kind;
    }
    return otherwise;
}

}  // namespace

Failure device_failure_of(uint8_t device_code) {
    return find_kind(device_kinds, device_code, Failure::device_error);
}

Failure call_failure_of(uint16_t code, uint16_t extended) {
    if (code == error_access_denied) {
        return find_kind(denial_reasons, extended, Failure::access_denied);
    }
    return find_kind(call_kinds, code, Failure::other);
}

}  // namespace dos
}  // namespace versw
