// VERSW run by DOSTEST H in a hole of free memory below a guard block: the
// hole sizes, the batch lines of each run and what DOSTEST's HOLE.DAT says.
// Shared by the DOSBox and the FreeDOS tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

struct HoleCase {
    std::string name;  // a directory name, and the case's name
    unsigned paragraphs;
};

inline void PrintTo(const HoleCase& c, std::ostream* out) {
    *out << c.name;
}

inline std::string HoleHex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// The paragraphs VERSW.COM keeps of its block (its segment prefix, image,
// data and stack), as its link map says; 0 when the map cannot be read.
inline unsigned KeptParagraphs() {
    std::FILE* map = std::fopen(VERSW_DOS_MAP, "r");
    if (map == nullptr) return 0;
    static const std::regex symbol("^\\s*0x([0-9a-fA-F]+)\\s+__wanted_paragraphs\\s*=");
    char line[512];
    unsigned kept = 0;
    std::smatch m;
    while (kept == 0 && std::fgets(line, sizeof line, map) != nullptr) {
        const std::string text(line);
        if (std::regex_search(text, m, symbol))
            kept = static_cast<unsigned>(std::stoul(m[1], nullptr, 16));
    }
    std::fclose(map);
    return kept;
}

// From the whole 64 KiB segment down to below what VERSW needs. The holes
// from 6 to 12 paragraphs above what VERSW keeps leave it a block (the hole
// less the copy of the environment) a paragraph or a few above the one it
// keeps: the header of the memory it gives back lies there, right below the
// stack's top. They follow the build's own figure, so that they stay at
// that edge as the program grows.
inline std::vector<HoleCase> MakeHoleCases() {
    std::vector<HoleCase> cases = {
        {"H4096", 4096}, {"H2048", 2048}, {"H1024", 1024}, {"H900", 900}};
    const unsigned found = KeptParagraphs();
    const unsigned kept = found != 0 ? found : 0x365;
    for (unsigned above = 12; above >= 6; --above) {
        cases.push_back({"H" + std::to_string(kept + above), kept + above});
    }
    cases.push_back({"H820", 820});
    return cases;
}
inline const std::vector<HoleCase> kHoleCases = MakeHoleCases();

// Batch lines, run with `drive` ("C:") current: in the case's directory,
// which holds KEY and MAPHEAD.VRX, VERSW in the hole with both streams
// redirected; then, in its subdirectory E, the program that only ends
// (ENDONLY.COM), in the same hole. DOSTEST, VERSW and ENDONLY are in the
// root of `programs`.
inline std::vector<std::string> HoleCaseLines(const std::string& drive, const std::string& programs,
                                              const HoleCase& c) {
    const std::string helper = programs + "\\DOSTEST.COM H " + HoleHex(c.paragraphs) + " ";
    return {"CD " + drive + "\\" + c.name, helper + programs + "\\VERSW.COM < KEY > OUT", "CD E",
            helper + programs + "\\ENDONLY.COM", "CD " + drive + "\\"};
}

struct HoleReport {
    unsigned code;         // the program's exit status; 0xFFFF: not started
    unsigned guard_first;  // the first and last byte of the guard's data
    unsigned guard_last;   // that changed; first > last: none
    bool headers;          // the headers of the guard and of the block above it as they were
    bool chain;            // the chain of memory control blocks whole
    unsigned kept;         // paragraphs the program resized its block to; 0: none
    unsigned stack;        // bytes of stack it used
};

inline std::optional<HoleReport> ParseHoleReport(const std::optional<std::string>& text) {
    std::smatch m;
    static const std::regex form(
        "code=([0-9A-F]{4}) guard=([0-9A-F]{4})-([0-9A-F]{4}) headers=([01]) chain=([01]) "
        "kept=([0-9A-F]{4}) stack=([0-9A-F]{4})\r\n");
    if (!text || !std::regex_match(*text, m, form)) return std::nullopt;
    const auto hex = [&](size_t i) { return static_cast<unsigned>(std::stoul(m[i], nullptr, 16)); };
    return HoleReport{hex(1), hex(2), hex(3), m[4] == "1", m[5] == "1", hex(6), hex(7)};
}

// A program that moves its stack into its segment prefix and ends (MOV
// SP,200h; MOV AH,4Ch; INT 21h): what the loader alone does to the guard in
// the same hole. DOSBox's loader writes the 6 bytes below SP = FFFEh even
// where they lie outside a block smaller than 64 KiB.
inline const std::string kEndOnlyProgram("\xBC\x00\x02\xB4\x4C\xCD\x21", 7);

// The bytes of the guard that `run` changed are among those that the
// loader alone changed.
inline bool ChangedOnlyWhatTheLoaderDid(const HoleReport& run, const HoleReport& loader) {
    if (run.guard_first > run.guard_last) return true;
    return run.guard_first >= loader.guard_first && run.guard_last <= loader.guard_last;
}

// What a run in a hole may end with: the file patched for the key 'l', or
// the start-up failure Out of memory with the file as it was.
inline const std::string kHoleFileBefore = Pattern(100);
inline const std::string kHoleFileAfter = WithEntry(Pattern(100), Pattern(100).substr(70, 4));
inline const std::string kOutOfMemoryOutput = "\r\nOut of memory\r\n";

// Checks one case from the files it left in its directory, read through
// `get` (a path below the case's directory): the guard changed only where
// the loader alone changed it, the headers and the chain whole, and either
// the file patched or Out of memory with the file as it was.
inline void ExpectSoundHoleCase(
    const std::function<std::optional<std::string>(const std::string&)>& get) {
    const std::optional<std::string> text = get("HOLE.DAT");
    const std::optional<std::string> loader_text = get("E/HOLE.DAT");
    const std::optional<HoleReport> report = ParseHoleReport(text);
    const std::optional<HoleReport> loader = ParseHoleReport(loader_text);
    ASSERT_TRUE(report.has_value()) << text.value_or("(no HOLE.DAT)");
    ASSERT_TRUE(loader.has_value()) << loader_text.value_or("(no E/HOLE.DAT)");
    EXPECT_TRUE(ChangedOnlyWhatTheLoaderDid(*report, *loader))
        << "the guard block was overwritten: " << *text << "the loader alone: " << *loader_text;
    EXPECT_TRUE(report->headers) << "a memory control block was overwritten";
    EXPECT_TRUE(report->chain) << "the memory chain was broken";
    const std::optional<std::string> out = get("OUT");
    const std::optional<std::string> file = get("MAPHEAD.VRX");
    if (report->code == 0) {
        EXPECT_EQ(out, kPrompt + kLowLine);
        EXPECT_EQ(Hex(file.value_or("")), Hex(kHoleFileAfter));
    } else {
        EXPECT_EQ(report->code, 1u);
        EXPECT_EQ(out, kOutOfMemoryOutput);
        EXPECT_EQ(Hex(file.value_or("")), Hex(kHoleFileBefore));
    }
}
