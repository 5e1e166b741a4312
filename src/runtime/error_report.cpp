/*
 * Builds the error report in memory and writes it to the console in one call. The formatter
 * appends the pieces in order through a small writer that tracks the count, and that count is the
 * length passed to the console.
 */
#include "runtime/error_report.h"

#include "main_routine.h"
#include "runtime/catalogue.h"
#include "runtime/console.h"

namespace versw {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

struct ReportWriter {
    uint8_t* out;
    uint16_t count;

    void put(const uint8_t* bytes, uint16_t length) {
        // Bytes past report_capacity are dropped silently, so a text that is too long shortens the
        // report instead of overrunning the buffer.
        for (uint16_t i = 0; i < length && count < report_capacity; ++i) out[count++] = bytes[i];
    }
    void put(Text text) { put(reinterpret_cast<const uint8_t*>(text.bytes), text.length); }
    void put_line_end() { put(line_end, sizeof line_end); }
    void put_hex4(uint16_t value) {
        uint8_t digits[4];
        // Fills the digits from the right, lowest four bits first, and keeps leading zeros: 0x01AF
        // becomes 01AF.
        for (int i = 3; i >= 0; --i) {
            digits[i] = static_cast<uint8_t>(hex_digits[value & 0xF]);
            value = static_cast<uint16_t>(value >> 4);
        }
        put(digits, sizeof digits);
    }
};

}  // namespace

// The buffer must hold report_capacity bytes, the only bound the writer checks. No NUL is
// appended, so callers need the returned count.
uint16_t format_error_report(uint16_t error_number, host::CodeLocation location, uint8_t* out) {
    ReportWriter writer{out, 0};
    writer.put_line_end();
    writer.put(error_text(error_number));
    writer.put(fixed_text(message::in));
    writer.put(fixed_text(message::module));
    writer.put(text(module_name));
    writer.put(fixed_text(message::at_address));
    writer.put_hex4(location.base);
    writer.put(reinterpret_cast<const uint8_t*>(":"), 1);
    writer.put_hex4(location.offset);
    writer.put_line_end();
    return writer.count;
}

void write_error_report(uint16_t error_number, host::CodeLocation location) {
    uint8_t report[report_capacity];
    console_write_bytes(report, format_error_report(error_number, location, report));
}

}  // namespace versw
