// The signal path's terminfo expansion gives what unibilium's own gives for
// the strings it handles, and nothing for those it does not.
#include <gtest/gtest.h>

#include <string>

#include "runtime/posix/terminfo_expand.h"
#include "runtime/posix/unibilium_c.h"

namespace {

using versw::posix::expand_terminfo;

struct ExpandCase {
    const char* name;
    const char* format;
    int first;
    int second;
};

void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Unibilium(const ExpandCase& c) {
    unibi_var_t parameters[9] = {};
    parameters[0] = unibi_var_from_num(c.first);
    parameters[1] = unibi_var_from_num(c.second);
    char out[256];
    const size_t length = unibi_run(c.format, parameters, out, sizeof out);
    return std::string(out, length < sizeof out ? length : sizeof out);
}

std::string Expanded(const ExpandCase& c) {
    char out[256];
    return std::string(out, expand_terminfo(c.format, c.first, c.second, out, sizeof out));
}

const ExpandCase kCases[] = {
    {"XtermCursorAddress", "\x1b[%i%p1%d;%p2%dH", 23, 0},
    {"XtermScrollRegion", "\x1b[%i%p1%d;%p2%dr", 0, 33},
    {"LargeNumbers", "\x1b[%i%p1%d;%p2%dH", 998, 1999},
    {"SecondFirst", "\x1b[%i%p2%d;%p1%dH", 4, 9},
    {"Arithmetic", "\x1b[%p1%{1}%+%d;%p2%{2}%*%d;%p1%{3}%-%dx", 10, 7},
    {"DivideAndModulo", "%p1%{3}%/%d %p1%{3}%m%d", 17, 0},
    {"CharacterOffset", "\x1b=%p1%' '%+%c%p2%' '%+%c", 5, 12},
    {"Percent", "100%%", 0, 0},
    {"PaddingDropped", "\x1b[H$<5>\x1b[2J$<2*/>", 0, 0},
    {"PlainText", "\x1b(B\x1b[m", 0, 0},
};

class TerminfoExpandTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(TerminfoExpandTest, GivesWhatUnibiliumGives) {
    const ExpandCase& c = GetParam();
    std::string expected = Unibilium(c);
    // unibilium keeps padding; the signal path drops it.
    for (size_t at; (at = expected.find("$<")) != std::string::npos;) {
        expected.erase(at, expected.find('>', at) + 1 - at);
    }
    EXPECT_EQ(Expanded(c), expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, TerminfoExpandTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExpandCase>& param) {
                             return std::string(param.param.name);
                         });

// A string with an operation the expansion lacks (conditionals, strings,
// variables), one that ends inside an operation, and one that does not fit
// give nothing at all rather than part of a sequence.
TEST(TerminfoExpandLimits, WhatItCannotExpandWholeGivesNothing) {
    char out[16];
    for (const char* format :
         {"%?%p1%t;1%;m", "%p1%s", "%Pa%ga%d", "\x1b[%p", "\x1b[%{12", "%p1%d%d"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(expand_terminfo(format, 1, 2, out, sizeof out), 0u);
    }
    EXPECT_EQ(expand_terminfo("\x1b[%i%p1%d;%p2%dH", 1000, 1000, out, 8), 0u);
}

}  // namespace
