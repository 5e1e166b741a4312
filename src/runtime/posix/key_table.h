// What a key that libtermkey has decoded gives to poll key: the PC keyboard's
// character code, 0 and an extended key's code, or nothing.
#ifndef VERSW_RUNTIME_POSIX_KEY_TABLE_H
#define VERSW_RUNTIME_POSIX_KEY_TABLE_H

#include <termkey.h>

#include "byte_string.h"

namespace versw {
namespace posix {

// The key string of one key; empty for a key the PC keyboard has no code
// for, and for anything else the terminal sends (mouse, reports, unknown
// sequences).
KeyString key_string_for(const TermKeyKey& key);

}  // namespace posix
}  // namespace versw

#endif
