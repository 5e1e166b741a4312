// What one step of reading the keyboard gives, from the decoder up to the
// keyboard calls: the decoder says key, report, incomplete or none, and the
// keyboard adds hang_up.
#ifndef VERSW_RUNTIME_POSIX_KEYS_KEY_STEP_H
#define VERSW_RUNTIME_POSIX_KEYS_KEY_STEP_H

#include <stdint.h>

namespace versw {
namespace posix {

enum class KeyStep : uint8_t {
    key,         // a key was taken, with or without a PC code: its key string
    report,      // a whole sequence that no key sends (a mouse or focus report,
                 // a reply, an unknown or cut-off sequence), taken and discarded
    incomplete,  // the bytes so far begin a key or report; more may follow
    none,        // no byte is held
    hang_up,     // the keyboard is gone for good
};

}  // namespace posix
}  // namespace versw

#endif
