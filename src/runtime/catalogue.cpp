#include "catalogue.h"

namespace versw {
namespace {

struct Entry {
    uint16_t number;
    Text text;
};

constexpr Entry catalogue[] = {
    {0x1019, text("Device fault")},
    {0x1034, text("Bad file name or number")},
    {0x1035, text("File not found")},
    {0x1037, text("File already open")},
    {0x1039, text("Device I/O error")},
    {0x103D, text("Disk full")},
    {0x103F, text("Bad record number")},
    {0x1040, text("Bad file name")},
    {0x1043, text("Too many files")},
    {0x1044, text("Device unavailable")},
    {0x1046, text("Permission denied")},
    {0x1047, text("Disk not ready")},
    {0x1048, text("Disk-media error")},
    {0x104B, text("Path/File access error")},
    {0x104C, text("Path not found")},
    {message::unprintable_error, text("Unprintable error")},
    {message::hit_any_key, text("Hit any key to return to system")},
    {message::in, text(" in ")},
    {message::module, text("module ")},
    {message::at_address, text(" at address ")},
    {message::requires_dos, text("Requires DOS 2.10 or later")},
    {message::out_of_memory, text("Out of memory")},
};

}  // namespace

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
    find_message(number, &found);
    return found;
}

Text error_text(uint16_t error_number) {
    const uint16_t number = (error_number >= 1 && error_number <= 255)
                                ? static_cast<uint16_t>(message::error_base + error_number)
                                : error_number;
    Text found;
    if (find_message(number, &found)) return found;
    return fixed_text(message::unprintable_error);
}

}  // namespace versw
