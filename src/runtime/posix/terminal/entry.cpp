/*
 * Looks up the terminfo entry for TERM on the first terminal_entry call and keeps the result, null
 * included, so a failed lookup is not tried again.
 */
#include "runtime/posix/terminal/entry.h"

#include <stdlib.h>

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
        entry.looked = true;
        const char* name = terminal_type();
        entry.term = name != nullptr ? unibi_from_term(name) : nullptr;
    }
    return entry.term;
}

}  // namespace posix
}  // namespace versw
