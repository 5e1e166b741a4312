// The key forms of the rxvt family: a modifier told by the final byte (~
// none, ^ Ctrl, $ Shift, @ Ctrl+Shift), lower-case arrows for Shift (ESC [ a
// to d) and Ctrl (ESC O a to d), and function keys above F10 that stand for
// shifted ones. They are turned into the keys that xterm's forms name, so
// that one key table serves every terminal.
#ifndef VERSW_RUNTIME_POSIX_KEYS_RXVT_FORMS_H
#define VERSW_RUNTIME_POSIX_KEYS_RXVT_FORMS_H

#include <stddef.h>
#include <stdint.h>
#include "runtime/posix/keys/pc_codes.h"

namespace versw {
namespace posix {

enum class RxvtForm : uint8_t {
    none,       // not an rxvt form: the common tables decode it
    key,        // the key is filled in
    discarded,  // an rxvt form of a key the PC keyboard cannot type
};

// Whether the terminal type numbers its function keys as rxvt does.
bool uses_rxvt_numbering(const char* term);

// `bytes` is a whole sequence after its Esc: [ digits final, or a lone
// final after [ or O. With rxvt numbering, ESC [ n ~ is read by rxvt's map
// too; elsewhere the common table of ESC [ n ~ keeps that form.
RxvtForm rxvt_key(const uint8_t* bytes, size_t count, bool rxvt_numbering, DecodedKey* key);

}  // namespace posix
}  // namespace versw

#endif
