// The command line: versw takes no arguments but the requests for its usage
// text and its version. Each host hands over the arguments after the
// program's name, byte by byte (the DOS command tail, the rest of the
// Windows command line, the Linux arguments joined by blanks); the grammar
// is this one for every host. Freestanding: no heap.
#ifndef VERSW_COMMAND_LINE_H
#define VERSW_COMMAND_LINE_H

#include <stdint.h>

namespace versw {

// What the command line asks for. Anything but a single word that is one of
// the flags asks for the run, as if there were no arguments at all.
enum class Request : uint8_t { run, usage, version };

// Words are separated by blanks (space, tab); a CR or LF (the end of the
// DOS command tail) counts as a blank. Only a command line of exactly one
// word that is "--help", "-h" or "/?" asks for the usage, and only
// "--version" for the version; the case of the letters counts.
class CommandLine {
  public:
    void take(uint8_t byte);
    Request request() const;

  private:
    // The longest flag is "--version".
    static constexpr uint8_t longest_flag = 9;
    uint8_t word_[longest_flag] = {};
    // Bytes of the first word, counted up to one past the longest flag.
    uint8_t word_length_ = 0;
    // Words seen, counted up to 2.
    uint8_t words_ = 0;
    bool in_word_ = false;
};

// Writes the usage text, or the name and version, to standard output, puts
// back the handling of device failures and ends the program with status 0.
// Touches no file and no console setting.
[[noreturn]] void answer_request(Request request);

}  // namespace versw

#endif
