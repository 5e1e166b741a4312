/*
 * Matches an error report by its exact length and its fixed text before and after the address, and
 * leaves only the nine address characters free, which must have the form of two hex words.
 */
#include "expected_output.h"

namespace {

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool IsLocation(const std::string& text) {
    if (text.size() != 9 || text[4] != ':') return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && !IsUpperHex(text[i])) return false;
    }
    return true;
}

std::string Shown(const std::string& bytes) {
    return testing::PrintToString(bytes);
}

}  // namespace

testing::AssertionResult IsReport(const std::string& out, const std::string& before,
                                  const std::string& message, Location* where) {
    const std::string head = before + "\r\n" + message + " in module VERSW    at address ";
    const std::string tail = "\r\n";
    const size_t length = head.size() + 9 + tail.size();
    const std::string expected = head + "XXXX:XXXX" + tail;
    // The length goes first: it keeps the start positions of the later compare and substr inside
    // the text, where they would otherwise throw.
    if (out.size() != length || out.compare(0, head.size(), head) != 0 ||
        out.compare(length - tail.size(), tail.size(), tail) != 0 ||
        !IsLocation(out.substr(head.size(), 9))) {
        return testing::AssertionFailure() << "output " << Shown(out) << "\nexpected "
                                           << Shown(expected) << " (X: upper-case hex digit)";
    }
    // 1A2B:00FF is stored as base 1A2B and offset 00FF; after a failed match the caller's location
    // is unchanged.
    if (where != nullptr) *where = {out.substr(head.size(), 4), out.substr(head.size() + 5, 4)};
    return testing::AssertionSuccess();
}
