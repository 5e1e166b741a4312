// What versw writes to a redirected standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

inline const std::string kPrompt =
    "Press 'L' to run the low memory version of this mod or any other key to\r\n"
    "run the normal version. The low memory version is best if you keep\r\n"
    "encountering game crashes, but it doesn't look quite as nifty.\r\n";
inline const std::string kLowLine = "Running low memory version...\r\n";
inline const std::string kNormalLine = "Running normal version...\r\n";

// The report's failing location: base and offset, 4 upper-case hex digits each.
struct Location {
    std::string base;
    std::string offset;
};

// Checks that out is exactly `before` followed by one error report for `message`;
// stores the location it names.
testing::AssertionResult IsReport(const std::string& out, const std::string& before,
                                  const std::string& message, Location* where);
