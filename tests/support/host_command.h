// The commands the DOS and FreeDOS tests run on this machine (DOSBox, mtools, fsck.fat, rm):
// through the shell, with /dev/null as standard input, so that a test typed at a terminal runs as
// in CI and no program it starts reads the user's terminal or is stopped by it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// std::system's status of the command, run with standard input from
// /dev/null (the command may be a list, or hold redirections of its own).
inline int RunHostCommand(const std::string& command) {
    return std::system(("{ " + command + "\n} < /dev/null").c_str());
}
