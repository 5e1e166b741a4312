// The message catalogue: error texts and the fixed texts of the report, the
// return prompt and the start-up failures.
#ifndef VERSW_RUNTIME_CATALOGUE_H
#define VERSW_RUNTIME_CATALOGUE_H

#include <stdint.h>

#include "byte_string.h"

namespace versw {

namespace message {
constexpr uint16_t error_base = 0x1000;
// The entry of error n (1 to 255).
constexpr uint16_t of_error(uint16_t error_number) {
    return static_cast<uint16_t>(error_base + error_number);
}
constexpr uint16_t unprintable_error = 0x10FF;
constexpr uint16_t hit_any_key = 0x8007;
constexpr uint16_t in = 0x8008;
constexpr uint16_t module = 0x800B;
constexpr uint16_t at_address = 0x800C;
constexpr uint16_t requires_dos = 0x9800;
constexpr uint16_t out_of_memory = 0x9802;
}  // namespace message

// The text of the first entry with this number; false when there is none.
bool find_message(uint16_t number, Text* found);
// The text of a message that the program itself uses: always present.
Text fixed_text(uint16_t number);
// The text of an error number, "Unprintable error" where it has none.
Text error_text(uint16_t error_number);

}  // namespace versw

#endif
