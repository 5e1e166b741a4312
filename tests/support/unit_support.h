// Shared expectations of the unit tests, beside the program's texts.
#ifndef VERSW_TESTS_UNIT_UNIT_SUPPORT_H
#define VERSW_TESTS_UNIT_UNIT_SUPPORT_H

#include <string>
#include <vector>

#include "program_texts.h"

namespace versw_test {

// 10h, 11h, 12h, ...: every byte tells its own offset, plus 10h.
inline std::vector<uint8_t> counting_file(size_t length) {
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i + 0x10);
    return data;
}

inline std::string report_line(const std::string& text) {
    return "\r\n" + text + " in module VERSW    at address 1234:";
}

}  // namespace versw_test

#endif
