/*
 * Builds the string that undoes a run of private mode switches by copying each one and swapping
 * its final 'h' and 'l'. Anything else in the string makes the whole inversion fail.
 */
#include "runtime/posix/terminal/cursor_visibility.h"

#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

bool digit_at(const char* text, size_t i) {
    return is_digit(static_cast<uint8_t>(text[i]));
}

// One ESC [ ? n ; ... h|l from hide[*at], copied with its final byte turned
// round; false when hide[*at] starts anything else.
bool invert_one(const char* hide, size_t* at, char* show, size_t* used) {
    size_t i = *at;
    if (static_cast<uint8_t>(hide[i]) != escape_byte || hide[i + 1] != '[' || hide[i + 2] != '?')
        return false;
    i += 3;
    const size_t first = i;
    while (digit_at(hide, i) || (hide[i] == ';' && i > first && digit_at(hide, i - 1))) ++i;
    if (i == first || !digit_at(hide, i - 1) || (hide[i] != 'h' && hide[i] != 'l')) return false;
    // The copy must leave room for the closing NUL, hence >= and not >.
    if (*used + (i + 1 - *at) >= longest_cursor_inverse) return false;
    for (size_t k = *at; k < i; ++k) show[(*used)++] = hide[k];
    show[(*used)++] = hide[i] == 'h' ? 'l' : 'h';
    *at = i + 1;
    return true;
}

}  // namespace

// ESC [ ? 25 l becomes ESC [ ? 25 h. After false, show may hold an unterminated part, so it is
// usable only after true.
bool invert_mode_switches(const char* hide, char (&show)[longest_cursor_inverse]) {
    size_t at = 0;
    size_t used = 0;
    if (hide == nullptr || hide[0] == '\0') return false;
    while (hide[at] != '\0') {
        if (!invert_one(hide, &at, show, &used)) return false;
    }
    show[used] = '\0';
    return true;
}

}  // namespace posix
}  // namespace versw
