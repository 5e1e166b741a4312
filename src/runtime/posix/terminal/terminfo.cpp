/*
 * Finds the terminfo entry for TERM and gathers output for the terminal in a fixed buffer.
 * Capabilities are expanded into a local array and then join plain bytes in the same buffer, so
 * their order is kept. Nothing reaches the descriptor until the buffer is full or flush is called.
 */
#include "runtime/posix/terminal/terminfo.h"

#include <stdlib.h>
#include <string.h>

#include "runtime/posix/process/io.h"
#include "runtime/posix/terminal/terminfo_expand.h"

namespace versw {
namespace posix {
namespace {

struct Entry {
    bool looked;
    unibi_term* term;
};

Entry entry;

}  // namespace

const char* terminal_type() {
    const char* name = getenv("TERM");
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

const unibi_term* terminal_entry() {
    if (!entry.looked) {
        // Set before the lookup, so a null result is remembered too.
        entry.looked = true;
        const char* name = terminal_type();
        entry.term = name != nullptr ? unibi_from_term(name) : nullptr;
    }
    return entry.term;
}

namespace {

constexpr size_t longest_capability = 256;

}  // namespace

void TerminalOutput::bytes(const void* data, size_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(data);
    while (count > 0) {
        // Flushes only when another byte needs the room: 3000 bytes into an empty buffer write out
        // 2048 and leave 952 waiting for flush.
        if (used_ == capacity) flush();
        const size_t room = capacity - used_;
        const size_t part = count < room ? count : room;
        memcpy(buffer_ + used_, from, part);
        used_ += part;
        from += part;
        count -= part;
    }
}

void TerminalOutput::text(const char* nul_terminated) {
    bytes(nul_terminated, strlen(nul_terminated));
}

void TerminalOutput::capability(const unibi_term* term, unibi_string which, int first, int second) {
    capability(unibi_get_str(term, which), first, second);
}

void TerminalOutput::capability(const char* format, int first, int second) {
    if (format == nullptr) return;
    char expanded[longest_capability];
    // An expansion that is too long has length 0, so nothing is added.
    bytes(expanded, expand_terminfo(format, first, second, expanded, sizeof expanded));
}

void TerminalOutput::flush() {
    write_all(fd_, buffer_, used_);
    used_ = 0;
}

}  // namespace posix
}  // namespace versw
