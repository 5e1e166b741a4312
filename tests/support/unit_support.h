// Shared expectations of the tests against the fake host, beside the
// program's texts.
#ifndef VERSW_TESTS_SUPPORT_UNIT_SUPPORT_H
#define VERSW_TESTS_SUPPORT_UNIT_SUPPORT_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "program_texts.h"
#include "test_support.h"

namespace versw_test {

// A map header file of the fake host: the fixtures' byte pattern (Pattern).
inline std::vector<uint8_t> counting_file(size_t length) {
    const std::string bytes = Pattern(length);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::string report_line(const std::string& text) {
    return "\r\n" + text + " in module VERSW    at address 1234:";
}

}  // namespace versw_test

#endif
