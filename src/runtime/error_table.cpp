#include "runtime/error_table.h"

#include "runtime/error_numbers.h"

namespace versw {
namespace {

constexpr uint8_t step_bit(FileStep step) {
    return static_cast<uint8_t>(1u << static_cast<uint8_t>(step));
}
constexpr uint8_t any_step = 0xFF;
constexpr uint8_t opening_steps = step_bit(FileStep::resolve) | step_bit(FileStep::open) |
                                  step_bit(FileStep::create) | step_bit(FileStep::reopen);

struct Row {
    uint8_t steps;
    Failure kind;
    uint16_t error_number;
};

// The first matching row applies. Failures of the device itself come first:
// they mean the same in every operation.
constexpr Row rows[] = {
    {any_step, Failure::lock_conflict, error::permission_denied},
    {any_step, Failure::write_protected, error::permission_denied},
    {any_step, Failure::drive_missing, error::device_unavailable},
    {any_step, Failure::not_ready, error::disk_not_ready},
    {any_step, Failure::unknown_medium, error::disk_media_error},
    {any_step, Failure::write_fault, error::device_fault},
    {any_step, Failure::device_error, error::device_io_error},
    {opening_steps, Failure::path_not_found, error::path_not_found},
    {step_bit(FileStep::reopen), Failure::not_found, error::file_not_found},
    {step_bit(FileStep::create), Failure::directory_full, error::too_many_files},
    {step_bit(FileStep::write), Failure::medium_full, error::disk_full},
};

}  // namespace

uint16_t error_number_for(FileStep step, Failure kind) {
    const uint8_t bit = step_bit(step);
    for (const Row& row : rows) {
        if ((row.steps & bit) != 0 && row.kind == kind) return row.error_number;
    }
    // Whatever else a seek meets, the offset could not be reached.
    if (step == FileStep::seek) return error::bad_record_number;
    return error::path_file_access_error;
}

}  // namespace versw
