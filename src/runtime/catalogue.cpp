/*
 * Holds the program's messages in one table keyed by number and looks them up. Errors 1 to 255 sit
 * at an offset of 0x1000, apart from the fixed texts, so both kinds share find_message. The two
 * callers differ in what a miss gives: fixed_text returns an empty text, error_text the
 * "Unprintable error" entry.
 */
#include "runtime/catalogue.h"

#include "runtime/error_numbers.h"

namespace versw {
namespace {

struct Entry {
    uint16_t number;
    Text text;
};

constexpr Entry catalogue[] = {
    {message::of_error(error::device_fault), text("Device fault")},
    {message::of_error(error::bad_file_name_or_number), text("Bad file name or number")},
    {message::of_error(error::file_not_found), text("File not found")},
    {message::of_error(error::file_already_open), text("File already open")},
    {message::of_error(error::device_io_error), text("Device I/O error")},
    {message::of_error(error::disk_full), text("Disk full")},
    {message::of_error(error::bad_record_number), text("Bad record number")},
    {message::of_error(error::bad_file_name), text("Bad file name")},
    {message::of_error(error::too_many_files), text("Too many files")},
    {message::of_error(error::device_unavailable), text("Device unavailable")},
    {message::of_error(error::permission_denied), text("Permission denied")},
    {message::of_error(error::disk_not_ready), text("Disk not ready")},
    {message::of_error(error::disk_media_error), text("Disk-media error")},
    {message::of_error(error::path_file_access_error), text("Path/File access error")},
    {message::of_error(error::path_not_found), text("Path not found")},
    {message::unprintable_error, text("Unprintable error")},
    {message::hit_any_key, text("Hit any key to return to system")},
    {message::in, text(" in ")},
    {message::module, text("module ")},
    {message::at_address, text(" at address ")},
    {message::requires_dos, text("Requires DOS 2.10 or later")},
    {message::out_of_memory, text("Out of memory")},
};

}  // namespace

// Searches from the top, so the first of two equal numbers would win. On a miss *found is left
// untouched.
bool find_message(uint16_t number, Text* found) {
    for (const Entry& entry : catalogue) {
        if (entry.number == number) {
            *found = entry.text;
            return true;
        }
    }
    return false;
}

Text fixed_text(uint16_t number) {
    Text found{"", 0};
    // The result can be ignored, because found already holds the empty text that a miss should
    // give.
    find_message(number, &found);
    return found;
}

// Error 7 is looked up as 0x1007. A number outside 1 to 255 is taken as a catalogue number itself,
// so 0x9802 gives "Out of memory".
Text error_text(uint16_t error_number) {
    const uint16_t number =
        (error_number >= 1 && error_number <= 255) ? message::of_error(error_number) : error_number;
    // Left unset, as it is read only after find_message has filled it.
    Text found;
    if (find_message(number, &found)) return found;
    return fixed_text(message::unprintable_error);
}

}  // namespace versw
