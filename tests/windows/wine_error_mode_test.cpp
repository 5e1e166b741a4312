// versw under Wine with every call it makes into kernel32 traced (Wine's
// relay trace). Windows shows a dialog box for a drive that is not ready
// unless the program has asked it not to (SEM_FAILCRITICALERRORS): versw
// asks before its first file call, and gives the error mode it found back
// after its last, whether the file is patched or an error is reported.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_output.h"
#include "scratch_dir.h"
#include "wine_prefix.h"

namespace {

struct KernelCall {
    std::string name;
    std::string arguments;
    std::string result;  // as Wine writes it, in hex; "" until the call returns
};

// The trace's calls into kernel32, in order, each with what it returned.
std::vector<KernelCall> KernelCalls(const std::string& path) {
    std::ifstream trace(path);
    std::vector<KernelCall> calls;
    const std::string call_mark = ":Call KERNEL32.";
    const std::string return_mark = ":Ret  KERNEL32.";
    for (std::string line; std::getline(trace, line);) {
        size_t at = line.find(call_mark);
        if (at != std::string::npos) {
            const size_t name = at + call_mark.size();
            const size_t open = line.find('(', name);
            const size_t close = line.find(')', open);
            if (open == std::string::npos || close == std::string::npos) continue;
            calls.push_back(
                {line.substr(name, open - name), line.substr(open + 1, close - open - 1), ""});
            continue;
        }
        at = line.find(return_mark);
        if (at == std::string::npos) continue;
        const size_t name = at + return_mark.size();
        const std::string called = line.substr(name, line.find('(', name) - name);
        const size_t value = line.find("retval=");
        if (value == std::string::npos) continue;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->name == called && it->result.empty()) {
                it->result = line.substr(value + 7, line.find(' ', value) - value - 7);
                break;
            }
        }
    }
    return calls;
}

unsigned long HexValue(const std::string& text) {
    return strtoul(text.c_str(), nullptr, 16);
}

bool IsFileCall(const KernelCall& call) {
    static const char* const names[] = {"FindFirstFileW", "FindNextFileW", "GetFileAttributesW",
                                        "CreateFileW", "SetFilePointerEx"};
    return std::find(std::begin(names), std::end(names), call.name) != std::end(names);
}

struct ModeCase {
    const char* name;
    bool file_there;  // a 100-byte file, or none in a folder that may not be written
    int status;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

const ModeCase kModeCases[] = {
    {"FilePatched", true, 0},
    {"CreateRefused", false, 75},
};

class WineErrorMode : public testing::TestWithParam<ModeCase> {};

TEST_P(WineErrorMode, NoDialogFromBeforeTheFirstFileCallToAfterTheLast) {
    const ModeCase& c = GetParam();
    ScratchDir dir;
    if (c.file_there) {
        dir.put("maphead.vrx", Pattern(100));
    } else {
        ASSERT_EQ(chmod(dir.work().c_str(), 0555), 0);
    }
    const std::string trace = dir.root() + "/calls.txt";
    WineProgram versw(VERSW_EXE, dir.work(), "", trace);
    ASSERT_TRUE(versw.WaitForOutput(kPrompt));
    versw.Type("l");
    ASSERT_EQ(versw.Finish(), c.status);

    const std::vector<KernelCall> calls = KernelCalls(trace);
    std::vector<size_t> modes;
    std::vector<size_t> files;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "SetErrorMode") modes.push_back(i);
        if (IsFileCall(calls[i])) files.push_back(i);
    }
    ASSERT_FALSE(files.empty()) << "no file call traced";
    ASSERT_EQ(modes.size(), 2u) << "SetErrorMode calls";
    const KernelCall& asked = calls[modes.front()];
    const KernelCall& given_back = calls[modes.back()];
    EXPECT_NE(HexValue(asked.arguments) & 0x0001, 0u)
        << "SEM_FAILCRITICALERRORS: " << asked.arguments;
    EXPECT_LT(modes.front(), files.front());
    EXPECT_GT(modes.back(), files.back());
    EXPECT_EQ(HexValue(given_back.arguments), HexValue(asked.result));
}

INSTANTIATE_TEST_SUITE_P(Runs, WineErrorMode, testing::ValuesIn(kModeCases), CaseName());

}  // namespace
