// Shared expectations of the unit tests.
#ifndef VERSW_TESTS_UNIT_TEST_SUPPORT_H
#define VERSW_TESTS_UNIT_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace versw_test {

inline const std::string prompt_output =
    "Press 'L' to run the low memory version of this mod or any other key to\r\n"
    "run the normal version. The low memory version is best if you keep\r\n"
    "encountering game crashes, but it doesn't look quite as nifty.\r\n";
inline const std::string low_line = "Running low memory version...\r\n";
inline const std::string normal_line = "Running normal version...\r\n";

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
