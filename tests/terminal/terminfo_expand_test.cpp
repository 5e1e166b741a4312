// The host's terminfo expansion gives what unibilium's own gives: for
// chosen strings of the parameter language, for every string of the entries
// of the common emulators and of entries whose cup and csr use the rarer
// operations, and, as a sweep, for every entry this machine has.
#include <ctype.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/posix/terminal/terminfo_expand.h"
#include "runtime/posix/terminal/unibilium_c.h"
#include "test_support.h"

namespace {

using versw::posix::expand_terminfo;
using versw::posix::terminfo_parameter_count;
using Parameters = int[terminfo_parameter_count];

// unibilium divides by 0 as the processor does (SIGFPE), and ends on a few
// other strings (SIGILL): those are told apart, not compared.
sigjmp_buf unibilium_failed;
constexpr const char* kUnibiliumFailed = "(unibilium ended by a signal)";
constexpr int kFailSignals[] = {SIGFPE, SIGILL, SIGSEGV, SIGBUS};

std::string Unibilium(const char* format, const Parameters& given) {
    unibi_var_t parameters[9] = {};
    for (int i = 0; i < terminfo_parameter_count; ++i) parameters[i] = unibi_var_from_num(given[i]);
    char out[1024];
    struct sigaction on_fail {};
    on_fail.sa_handler = [](int) { siglongjmp(unibilium_failed, 1); };
    sigemptyset(&on_fail.sa_mask);
    on_fail.sa_flags = SA_NODEFER;
    struct sigaction before[4]{};
    for (int i = 0; i < 4; ++i) sigaction(kFailSignals[i], &on_fail, &before[i]);
    const auto put_back = [&] {
        for (int i = 0; i < 4; ++i) sigaction(kFailSignals[i], &before[i], nullptr);
    };
    if (sigsetjmp(unibilium_failed, 1) != 0) {
        put_back();
        return kUnibiliumFailed;
    }
    const size_t length = unibi_run(format, parameters, out, sizeof out);
    put_back();
    std::string expanded(out, length < sizeof out ? length : sizeof out);
    // unibilium keeps padding; the host drops it.
    for (size_t at; (at = expanded.find("$<")) != std::string::npos;) {
        const size_t end = expanded.find('>', at);
        if (end == std::string::npos) break;
        expanded.erase(at, end + 1 - at);
    }
    return expanded;
}

std::string Expanded(const char* format, const Parameters& given) {
    char out[1024];
    return std::string(out, expand_terminfo(format, given, out, sizeof out));
}

// A string that takes a string parameter (%s, %l) is given numbers here,
// which unibilium would read as a pointer: it is left out.
bool TakesNumbersOnly(const char* format) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') continue;
        ++at;
        if (*at == '%') continue;
        while (*at != '\0' && strchr(":-+# .0123456789", *at) != nullptr) ++at;
        if (*at == 's' || *at == 'l') return false;
        if (*at == '\0') break;
    }
    return true;
}

// Cursor places, regions, colours and attribute sets: the parameters that
// versw passes and those sgr and the colour strings take.
const int kParameterSets[][terminfo_parameter_count] = {
    {0, 0},
    {23, 79},
    {0, 33},
    {7, 0},
    {99, 130},
    {1, 0, 1, 0, 1, 0, 0, 0, 1},
    {0, 1, 0, 1, 0, 1, 1, 1, 0},
    {200, 255, 3},
};

struct Tally {
    size_t strings = 0;
    size_t same = 0;
    size_t left_out = 0;
    std::vector<std::string> unibilium_fails;  // unibilium ended by a signal
    std::vector<std::string> differences;
};

void CompareString(const std::string& entry, const std::string& name, const char* format,
                   Tally* tally) {
    if (format == nullptr) return;
    if (!TakesNumbersOnly(format)) {
        ++tally->left_out;
        return;
    }
    ++tally->strings;
    for (const auto& parameters : kParameterSets) {
        const std::string expected = Unibilium(format, parameters);
        if (expected == kUnibiliumFailed) {
            tally->unibilium_fails.push_back(entry + " " + name + ": " + Hex(format));
            return;
        }
        const std::string got = Expanded(format, parameters);
        if (got != expected) {
            tally->differences.push_back(entry + " " + name + " (" + std::to_string(parameters[0]) +
                                         "," + std::to_string(parameters[1]) + "): " + Hex(got) +
                                         " for " + Hex(expected));
            return;
        }
    }
    ++tally->same;
}

// Every string capability of the entry, its extended ones too; false when
// the entry cannot be read.
bool CompareEntry(const std::string& entry, Tally* tally) {
    unibi_term* term = unibi_from_term(entry.c_str());
    if (term == nullptr) return false;
    for (int i = unibi_string_begin_ + 1; i < unibi_string_end_; ++i) {
        const unibi_string which = static_cast<unibi_string>(i);
        CompareString(entry, unibi_name_str(which), unibi_get_str(term, which), tally);
    }
    for (size_t i = 0; i < unibi_count_ext_str(term); ++i) {
        CompareString(entry, unibi_get_ext_str_name(term, i), unibi_get_ext_str(term, i), tally);
    }
    unibi_destroy(term);
    return true;
}

struct ChosenCase {
    const char* name;
    const char* format;
    Parameters parameters;
};

void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.name;
}

const ChosenCase kChosen[] = {
    {"XtermCursorAddress", "\x1b[%i%p1%d;%p2%dH", {23, 0}},
    {"LargeNumbers", "\x1b[%i%p1%d;%p2%dH", {998, 1999}},
    {"Arithmetic", "\x1b[%p1%{1}%+%d;%p2%{2}%*%d;%p1%{3}%-%dx", {10, 7}},
    {"DivideAndModulo", "%p1%{3}%/%d %p1%{3}%m%d", {17}},
    {"CharacterOffset", "\x1b=%p1%' '%+%c%p2%' '%+%c", {5, 12}},
    {"Percent", "100%%", {}},
    {"PaddingDropped", "\x1b[H$<5>\x1b[2J$<2*/>", {}},
    {"Widths", "\x1b[%i%p1%2d;%p2%3d;%p1%02dH", {4, 7}},
    {"WidthTooNarrow", "%p1%2d", {12345}},
    {"Bases", "%p1%x %p1%X %p1%o %p1%#x %p1%#o %p1%4x", {254}},
    {"Flags", "%p1%:-5d| %p1%:+d %p1% d %p1%.3d %p1%5.3d", {42}},
    {"Negative", "%p1%d %p1%5d %p1%:-5d|", {-42}},
    {"Conditional", "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {12}},
    {"ConditionalElseLast", "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", {200}},
    {"NestedConditional", "%?%p1%t%?%p2%tA%eB%;%eC%;", {1, 0}},
    {"Variables", "%p1%Pa%p2%PZ%gZ%ga%+%d", {3, 4}},
    {"Logic", "%p1%p2%A%d%p1%p2%O%d%p1%!%d%p2%~%d", {0, 5}},
    {"Bits", "%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d", {12, 10}},
    {"Comparisons", "%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d", {3, 7}},
    {"NinthParameter", "%p9%d%p8%d", {0, 0, 0, 0, 0, 0, 0, 2, 9}},
    {"Increment", "%i%p1%d %p2%d %p3%d", {1, 2, 3}},
};

class ChosenStringTest : public testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenStringTest, GivesWhatUnibiliumGives) {
    const ChosenCase& c = GetParam();
    EXPECT_EQ(Hex(Expanded(c.format, c.parameters)), Hex(Unibilium(c.format, c.parameters)));
}

// Where unibilium ends the process, the host writes 0 (as ncurses does).
TEST(TerminfoExpandLimits, ADivisionByZeroGivesZero) {
    const Parameters parameters = {17};
    const char* format = "%p1%{0}%/%d %p1%{0}%m%d";
    EXPECT_EQ(Unibilium(format, parameters), kUnibiliumFailed);
    EXPECT_EQ(Expanded(format, parameters), "0 0");
}

INSTANTIATE_TEST_SUITE_P(Strings, ChosenStringTest, testing::ValuesIn(kChosen),
                         [](const testing::TestParamInfo<ChosenCase>& param) {
                             return std::string(param.param.name);
                         });

// A '%' that opens no operation is written as it stands, as unibilium
// writes it; an expansion that does not fit gives nothing at all rather
// than part of a sequence.
TEST(TerminfoExpandLimits, WhatIsNoOperationStaysAndWhatDoesNotFitGivesNothing) {
    const Parameters parameters = {1, 2};
    for (const char* format :
         {"\x1b[%p", "\x1b[32%{", "\x1b[%", "%p1%z", "\x1b[?%[;0123456789]c", "%Pa%g1"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(Hex(Expanded(format, parameters)), Hex(Unibilium(format, parameters)));
    }
    char out[8];
    EXPECT_EQ(expand_terminfo("\x1b[%i%p1%d;%p2%dH", 1000, 1000, out, sizeof out), 0u);
}

// The entries of the common emulators, and those whose cup and csr use
// %2d, %? and the rest (dt100, cit101e, ampex219, d412-unix-sr).
class EntryTest : public testing::TestWithParam<const char*> {};

TEST_P(EntryTest, EveryStringGivesWhatUnibiliumGives) {
    Tally tally;
    if (!CompareEntry(GetParam(), &tally)) GTEST_SKIP() << "no entry " << GetParam();
    EXPECT_GT(tally.same, 0u);
    EXPECT_TRUE(tally.differences.empty()) << testing::PrintToString(tally.differences);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryTest,
                         testing::Values("xterm", "xterm-256color", "screen", "screen-256color",
                                         "tmux-256color", "linux", "vt100", "vt220",
                                         "rxvt-unicode-256color", "st-256color", "kitty",
                                         "alacritty", "konsole", "gnome-256color", "putty", "dt100",
                                         "cit101e", "ampex219", "d412-unix-sr"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Every entry under the terminfo folders of this machine, each once
// however many names it has (Debian's ncurses-term gives 1,814): prints
// the figure.
TEST(TerminfoSweep, EveryEntryOnTheMachineGivesWhatUnibiliumGives) {
    std::set<std::pair<dev_t, ino_t>> seen;
    std::set<std::string> names;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR* top = opendir(root);
        if (top == nullptr) continue;
        while (const dirent* letter = readdir(top)) {
            if (letter->d_name[0] == '.') continue;
            const std::string folder_path = std::string(root) + "/" + letter->d_name;
            DIR* folder = opendir(folder_path.c_str());
            if (folder == nullptr) continue;
            while (const dirent* entry = readdir(folder)) {
                struct stat info {};
                if (entry->d_name[0] == '.' ||
                    stat((folder_path + "/" + entry->d_name).c_str(), &info) != 0) {
                    continue;
                }
                if (seen.insert({info.st_dev, info.st_ino}).second) names.insert(entry->d_name);
            }
            closedir(folder);
        }
        closedir(top);
    }
    if (names.empty()) GTEST_SKIP() << "no terminfo entries on this machine";
    Tally tally;
    size_t entries = 0;
    for (const std::string& name : names) {
        if (CompareEntry(name, &tally)) ++entries;
    }
    printf(
        "terminfo sweep: %zu entries, %zu strings with numeric parameters: %zu the same as "
        "unibilium's, %zu different, %zu on which unibilium ends by a signal; %zu taking "
        "string parameters left out\n",
        entries, tally.strings, tally.same, tally.differences.size(), tally.unibilium_fails.size(),
        tally.left_out);
    for (size_t i = 0; i < tally.differences.size() && i < 20; ++i) {
        printf("  %s\n", tally.differences[i].c_str());
    }
    for (size_t i = 0; i < tally.unibilium_fails.size() && i < 20; ++i) {
        printf("  unibilium ends on %s\n", tally.unibilium_fails[i].c_str());
    }
    EXPECT_TRUE(tally.differences.empty());
}

}  // namespace
