// Bytes for the terminal, gathered and written out in one piece.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_OUTPUT_H
#define VERSW_RUNTIME_POSIX_TERMINAL_OUTPUT_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

class TerminalOutput {
  public:
    // constexpr: a buffer at namespace scope is in place before start-up
    // runs, with no initialiser to run.
    constexpr explicit TerminalOutput(int fd) : fd_(fd) {}

    void bytes(const void* data, size_t count);
    void text(const char* nul_terminated);
    // A terminfo string with up to two numeric parameters, expanded by
    // expand_terminfo (no call a signal handler may not make); nothing when
    // the terminal lacks it or its expansion is too long.
    void capability(const unibi_term* term, unibi_string which, int first = 0, int second = 0);
    // The same for a terminfo string already looked up; nothing for null.
    void capability(const char* format, int first = 0, int second = 0);
    // Writes everything gathered; bytes the terminal will not take are lost.
    void flush();

  private:
    static constexpr size_t capacity = 2048;
    int fd_;
    uint8_t buffer_[capacity] = {};
    size_t used_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
