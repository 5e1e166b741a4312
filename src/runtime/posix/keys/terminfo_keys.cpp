#include "runtime/posix/keys/terminfo_keys.h"

#include <string.h>

#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

// The capabilities that name a key other than a function key, by their
// terminfo names.
struct CapabilityKey {
    const char* name;
    DecodedKey key;
};

constexpr CapabilityKey capability_keys[] = {
    {"key_backspace", named_key(NamedKey::backspace)},
    {"key_enter", named_key(NamedKey::enter)},
    {"key_btab", named_key(NamedKey::tab, key_mod_shift)},
    {"key_up", named_key(NamedKey::up)},
    {"key_down", named_key(NamedKey::down)},
    {"key_left", named_key(NamedKey::left)},
    {"key_right", named_key(NamedKey::right)},
    {"key_home", named_key(NamedKey::home)},
    {"key_end", named_key(NamedKey::end)},
    {"key_ppage", named_key(NamedKey::page_up)},
    {"key_npage", named_key(NamedKey::page_down)},
    {"key_ic", named_key(NamedKey::insert)},
    {"key_dc", named_key(NamedKey::del)},
    {"key_find", named_key(NamedKey::find)},
    {"key_select", named_key(NamedKey::select)},
    {"key_beg", named_key(NamedKey::centre)},
    {"key_a1", named_key(NamedKey::home)},
    {"key_a3", named_key(NamedKey::page_up)},
    {"key_b2", named_key(NamedKey::centre)},
    {"key_c1", named_key(NamedKey::end)},
    {"key_c3", named_key(NamedKey::page_down)},
    {"key_sr", named_key(NamedKey::up, key_mod_shift)},
    {"key_sf", named_key(NamedKey::down, key_mod_shift)},
    {"key_sleft", named_key(NamedKey::left, key_mod_shift)},
    {"key_sright", named_key(NamedKey::right, key_mod_shift)},
    {"key_shome", named_key(NamedKey::home, key_mod_shift)},
    {"key_send", named_key(NamedKey::end, key_mod_shift)},
    {"key_sic", named_key(NamedKey::insert, key_mod_shift)},
    {"key_sdc", named_key(NamedKey::del, key_mod_shift)},
};

constexpr char function_key_prefix[] = "key_f";
constexpr char mouse_capability[] = "key_mouse";
constexpr uint32_t most_function_keys = 63;

// key_fN: F1 to F63 (key_f0 names no PC key).
bool function_key_number(const char* name, uint32_t* number) {
    const size_t prefix = sizeof function_key_prefix - 1;
    if (strncmp(name, function_key_prefix, prefix) != 0 || name[prefix] == '\0') return false;
    uint32_t value = 0;
    for (const char* at = name + prefix; *at != '\0'; ++at) {
        const uint8_t byte = static_cast<uint8_t>(*at);
        if (!is_digit(byte) || value > most_function_keys) return false;
        value = value * 10 + (byte - '0');
    }
    *number = value;
    return value >= 1 && value <= most_function_keys;
}

bool capability_key(const char* name, DecodedKey* key) {
    uint32_t number = 0;
    if (function_key_number(name, &number)) {
        *key = unnumbered_function_key(function_key(number));
        return true;
    }
    for (const CapabilityKey& entry : capability_keys) {
        if (strcmp(entry.name, name) != 0) continue;
        *key = entry.key;
        return true;
    }
    return false;
}

// Only strings that begin with Esc are read from terminfo: a single control
// code means the same key in every terminal's entry.
bool usable_string(const char* value) {
    if (value == nullptr || static_cast<uint8_t>(value[0]) != escape_byte) return false;
    const size_t length = strlen(value);
    return length >= 2 && length <= TerminfoKeys::max_length;
}

KeyMatch match_bytes(const uint8_t* bytes, size_t count, const uint8_t* string, size_t length) {
    if (count > length || memcmp(bytes, string, count) != 0) return KeyMatch::none;
    return count == length ? KeyMatch::whole : KeyMatch::prefix;
}

}  // namespace

void TerminfoKeys::load(const unibi_term* entry) {
    clear();
    if (entry == nullptr) return;
    for (int i = unibi_string_begin_ + 1; i < unibi_string_end_; ++i) {
        const unibi_string capability = static_cast<unibi_string>(i);
        // The value first: most capabilities are absent or name no key,
        // and their names need not be looked at.
        const char* value = unibi_get_str(entry, capability);
        if (!usable_string(value)) continue;
        const char* name = unibi_name_str(capability);
        if (name == nullptr) continue;
        DecodedKey key{};
        if (strcmp(name, mouse_capability) == 0) {
            set_mouse_prefix(value);
        } else if (capability_key(name, &key)) {
            add(value, key);
        }
    }
}

void TerminfoKeys::add(const char* value, const DecodedKey& key) {
    if (count_ == max_strings) return;
    KeyBytes& string = strings_[count_++];
    string.length = static_cast<uint8_t>(strlen(value));
    memcpy(string.bytes, value, string.length);
    string.key = key;
}

// An extended mouse report (ESC [ < ...) is a whole control sequence that
// the common tables read; a prefix that opens one is left to them, so that
// the report is not cut after three bytes.
void TerminfoKeys::set_mouse_prefix(const char* value) {
    const size_t length = strlen(value);
    if (length >= 3 && value[1] == '[' && value[2] >= '<' && value[2] <= '?') return;
    memcpy(mouse_prefix_, value, length);
    mouse_length_ = length;
}

KeyMatch TerminfoKeys::match(const uint8_t* bytes, size_t count, DecodedKey* key) const {
    KeyMatch best = KeyMatch::none;
    for (size_t i = 0; i < count_; ++i) {
        const KeyMatch found = match_bytes(bytes, count, strings_[i].bytes, strings_[i].length);
        if (found == KeyMatch::whole) {
            *key = strings_[i].key;
            return found;
        }
        if (found == KeyMatch::prefix) best = found;
    }
    return best;
}

KeyMatch TerminfoKeys::match_mouse_prefix(const uint8_t* bytes, size_t count) const {
    if (mouse_length_ == 0) return KeyMatch::none;
    return match_bytes(bytes, count, mouse_prefix_, mouse_length_);
}

}  // namespace posix
}  // namespace versw
