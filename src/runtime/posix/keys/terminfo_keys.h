// The key strings of a terminal type's terminfo entry: each capability that
// names a key, with the key it names, and the prefix of old-style mouse
// reports that key_mouse gives.
#ifndef VERSW_RUNTIME_POSIX_KEYS_TERMINFO_KEYS_H
#define VERSW_RUNTIME_POSIX_KEYS_TERMINFO_KEYS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/keys/pc_codes.h"
#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

enum class KeyMatch : uint8_t {
    none,    // no key string begins with the bytes
    prefix,  // the bytes begin one or more key strings and are none of them
    whole,   // the bytes are a key string
};

class TerminfoKeys {
  public:
    // Reads the key strings of a terminfo entry, which it does not keep;
    // none leaves no key strings.
    void load(const unibi_term* entry);
    void clear() { count_ = mouse_length_ = 0; }

    // How the bytes match the key strings; `key` is filled in for a whole one.
    KeyMatch match(const uint8_t* bytes, size_t count, DecodedKey* key) const;

    // How the bytes match the prefix after which an old-style mouse report
    // holds three bytes; none when the entry gives no such prefix.
    KeyMatch match_mouse_prefix(const uint8_t* bytes, size_t count) const;
    size_t mouse_prefix_length() const { return mouse_length_; }

    // The longest key string kept; longer ones are left out.
    static constexpr size_t max_length = 15;
    static constexpr size_t max_strings = 128;

  private:
    struct KeyBytes {
        uint8_t length;
        uint8_t bytes[max_length];
        DecodedKey key;
    };
    void add(const char* value, const DecodedKey& key);
    void set_mouse_prefix(const char* value);

    KeyBytes strings_[max_strings] = {};
    size_t count_ = 0;
    uint8_t mouse_prefix_[max_length] = {};
    size_t mouse_length_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
