// What the control sequences that keys send mean, one table per final byte:
// ESC [ parameters final (CSI) and ESC O modifier final (SS3). The decoder
// cuts the sequences out of the terminal's bytes; these tables name them.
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

// One row of ESC [ n ~: the key of the VT220's numbering, and the one of
// rxvt's, which has the shifted function keys from 25 up.
struct TildeKey {
    uint8_t number;
    DecodedKey vt220;
    DecodedKey rxvt;
};

// The row of ESC [ number ~; nullptr where no key has that number.
const TildeKey* tilde_key_row(uint32_t number);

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

}  // namespace posix
}  // namespace versw

#endif
