/* The texts that versw shows, written out once for every test suite and
   the benchmark. The tests keep this copy of their own on purpose: a test
   must not take the bytes it expects from the code under test. For C and
   C++; bench/run also reads the definitions into the shell script it
   measures. */
#ifndef VERSW_TESTS_SUPPORT_PROGRAM_TEXTS_H
#define VERSW_TESTS_SUPPORT_PROGRAM_TEXTS_H

#define VERSW_TEXT_PROMPT_LINE_1 \
    "Press 'L' to run the low memory version of this mod or any other key to"
#define VERSW_TEXT_PROMPT_LINE_2 \
    "run the normal version. The low memory version is best if you keep"
#define VERSW_TEXT_PROMPT_LINE_3 "encountering game crashes, but it doesn't look quite as nifty."
#define VERSW_TEXT_LOW_RESULT "Running low memory version..."
#define VERSW_TEXT_NORMAL_RESULT "Running normal version..."
#define VERSW_TEXT_HIT_ANY_KEY "Hit any key to return to system"
#define VERSW_TEXT_LINE_END "\r\n"

#ifdef __cplusplus
#include <string>
#include <vector>

// The lines as a screen row shows them, without line ends.
inline const std::string kPromptLine1 = VERSW_TEXT_PROMPT_LINE_1;
inline const std::string kPromptLine2 = VERSW_TEXT_PROMPT_LINE_2;
inline const std::string kPromptLine3 = VERSW_TEXT_PROMPT_LINE_3;
inline const std::vector<std::string> kPromptLines = {kPromptLine1, kPromptLine2, kPromptLine3};
inline const std::string kLow = VERSW_TEXT_LOW_RESULT;
inline const std::string kNormal = VERSW_TEXT_NORMAL_RESULT;
inline const std::string kHitAnyKey = VERSW_TEXT_HIT_ANY_KEY;

// The bytes written to a redirected standard output, each line with CR LF.
inline const std::string kLineEnd = VERSW_TEXT_LINE_END;
inline const std::string kPrompt =
    kPromptLine1 + kLineEnd + kPromptLine2 + kLineEnd + kPromptLine3 + kLineEnd;
inline const std::string kLowLine = kLow + kLineEnd;
inline const std::string kNormalLine = kNormal + kLineEnd;

// What `versw --help` (also -h and /?) writes, and `versw --version` before
// the version number and the line end.
inline const std::string kUsage =
    "versw: chooses the normal or the low memory version of the mod.\r\n"
    "\r\n"
    "Run it in the game's folder before the game. It asks for one key and\r\n"
    "records the choice in the map header file maphead.vrx of the current\r\n"
    "folder (4 bytes at offset 2); a missing file is created as MAPHEAD.VRX.\r\n"
    "\r\n"
    "  L or l          the low memory version\r\n"
    "  any other key   the normal version\r\n"
    "\r\n"
    "Exit status: 0 the choice is recorded (or redirected input ended before\r\n"
    "any key); 1 versw could not start; 25 to 76 the error number of the\r\n"
    "report it printed.\r\n"
    "\r\n"
    "versw --help, -h or /? shows this text, versw --version the version;\r\n"
    "neither touches any file. Any other arguments are ignored.\r\n";
inline const std::string kVersionPrefix = "versw ";
#endif

#endif
