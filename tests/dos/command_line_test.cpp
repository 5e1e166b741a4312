// VERSW's command line in DOSBox: /?, -h, --help and --version are answered
// with ERRORLEVEL 0 and no file touched; anything more is ignored, as
// before, and VERSW runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_session.h"

namespace {

class CommandLine : public DosboxTest {};

TEST_F(CommandLine, AnswersASingleFlagAndIgnoresTheRest) {
    DosboxSession dos;
    dos.put("KEY", "l");
    // DOSBox's shell puts a blank in front of the tail even for VERSW/?, so
    // DOSTEST E passes one without, as MS-DOS's shell does; the redirections
    // are not part of the tail.
    std::vector<std::string> lines = {
        "VERSW --version < KEY > VERSION",
        "VERSW -h < KEY > H",
        "VERSW --help < KEY > HELP",
        "VERSW/? < KEY > JOINED",
        "VERSW /? < KEY > QUESTION",
        // A tail with no blank in front, as another program may pass it.
        "DOSTEST E VERSW.COM /? < KEY > TAIL",
    };
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    // (A redirection on an IF line is made whatever the test says.)
    lines.push_back("IF EXIST MAPHEAD.VRX COPY KEY MADE");
    lines.push_back("VERSW /? X < KEY > IGNORED");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;

    EXPECT_EQ(dos.get("VERSION"), kVersionPrefix + VERSW_EXPECTED_VERSION + kLineEnd);
    for (const char* name : {"H", "HELP", "JOINED", "QUESTION", "TAIL"}) {
        EXPECT_EQ(dos.get(name), kUsage) << name;
    }
    EXPECT_TRUE(dos.errorlevel_was(0));
    EXPECT_FALSE(dos.get("MADE").has_value()) << "an answer created MAPHEAD.VRX";
    EXPECT_EQ(dos.get("IGNORED"), kPrompt + kLowLine);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("(missing)")),
              Hex(WithEntry("", std::string("\0\0\0\0", 4))));
}

}  // namespace
