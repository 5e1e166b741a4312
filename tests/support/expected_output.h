// What versw writes to a redirected standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_texts.h"

// The report's failing location: base and offset, 4 upper-case hex digits each.
struct Location {
    std::string base;
    std::string offset;
};

// Checks that out is exactly `before` followed by one error report for `message`;
// stores the location it names.
testing::AssertionResult IsReport(const std::string& out, const std::string& before,
                                  const std::string& message, Location* where);
