// What the control sequences that keys send mean, one table per final byte:
// ESC [ parameters final (CSI) and ESC O modifier final (SS3). The decoder
// cuts the sequences out of the terminal's bytes; these tables name them.
// The rxvt family's own forms are here too, turned into the keys that
// xterm's forms name, so that one key table serves every terminal.
#ifndef VERSW_RUNTIME_POSIX_KEYS_FORMS_H
#define VERSW_RUNTIME_POSIX_KEYS_FORMS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/keys/pc_codes.h"

namespace versw {
namespace posix {

// The numbers of a sequence; an empty parameter reads as 0.
struct SequenceParameters {
    static constexpr size_t max_count = 16;
    uint32_t values[max_count];
    size_t count;
};

// Reads digits and separators into numbers. False for anything else or for
// more than max_count numbers; a number too big for a key reads as a large
// value that names none.
bool read_parameters(const uint8_t* bytes, size_t length, SequenceParameters* out);

// The modifier bits that a modifier parameter stands for (1: none).
uint8_t modifier_bits(uint32_t parameter);

// The key of ESC [ parameters final, where a key sends that form.
bool csi_key(const SequenceParameters& parameters, uint8_t final, DecodedKey* key);

// The key of ESC O parameters final; a lone parameter is the modifier.
bool ss3_key(const SequenceParameters& parameters, uint8_t final, DecodedKey* key);

// ---- The key forms of the rxvt family: a modifier told by the final byte (~
// none, ^ Ctrl, $ Shift, @ Ctrl+Shift), lower-case arrows for Shift (ESC [ a
// to d) and Ctrl (ESC O a to d), and function keys above F10 that stand for
// shifted ones.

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
