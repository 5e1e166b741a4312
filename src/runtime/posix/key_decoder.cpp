#include "runtime/posix/key_decoder.h"

#include <string.h>
#include <termkey.h>

#include "runtime/posix/key_table.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t escape = 0x1B;
// Longer than this, a sequence that starts with Esc and is cut off by the
// escape wait is no key: Esc alone, or Alt with one key.
constexpr size_t alt_key_length = 2;
constexpr size_t reply_digits_max = 5;

// The terminfo key_mouse entry makes libtermkey read three bytes after its
// prefix as an old-style mouse report, which splits the extended mouse
// reports into stray characters; the ANSI driver decodes both forms whole.
const char* drop_mouse_prefix(const char* name, const char* value, void*) {
    return strcmp(name, "key_mouse") == 0 ? nullptr : value;
}

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Digits from bytes[*at], at least one and at most reply_digits_max.
bool skip_number(const uint8_t* bytes, size_t count, size_t* at) {
    const size_t start = *at;
    while (*at < count && is_digit(bytes[*at])) ++*at;
    return *at > start && *at - start <= reply_digits_max;
}

}  // namespace

KeyDecoder::~KeyDecoder() {
    close();
}

bool KeyDecoder::open(const char* term) {
    close();
    const int flags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOSTART;
    termkey_ = termkey_new_abstract(term != nullptr ? term : "", flags);
    if (termkey_ == nullptr) return false;
    termkey_hook_terminfo_getstr(termkey_, drop_mouse_prefix, nullptr);
    if (termkey_start(termkey_) == 0 || termkey_get_buffer_size(termkey_) < max_held) {
        close();
        return false;
    }
    held_ = 0;
    return true;
}

void KeyDecoder::close() {
    if (termkey_ == nullptr) return;
    termkey_destroy(termkey_);
    termkey_ = nullptr;
    held_ = 0;
}

size_t KeyDecoder::termkey_buffered() const {
    return termkey_get_buffer_size(termkey_) - termkey_get_buffer_remaining(termkey_);
}

void KeyDecoder::forget_front(size_t count) {
    if (count > held_) count = held_;
    memmove(bytes_, bytes_ + count, held_ - count);
    held_ -= count;
}

bool KeyDecoder::front_is_position_reply(size_t count) const {
    if (count < 6 || bytes_[0] != escape || bytes_[1] != '[' || bytes_[count - 1] != 'R') {
        return false;
    }
    size_t at = 2;
    if (!skip_number(bytes_, count, &at) || at >= count || bytes_[at] != ';') return false;
    ++at;
    return skip_number(bytes_, count, &at) && at == count - 1;
}

void KeyDecoder::push(uint8_t byte) {
    if (termkey_ == nullptr) return;
    // A sequence this long is no key: it is dropped whole.
    if (held_ == max_held) discard();
    bytes_[held_++] = byte;
    const char c = static_cast<char>(byte);
    termkey_push_bytes(termkey_, &c, 1);
}

Decoded KeyDecoder::next(KeyString* key) {
    if (termkey_ == nullptr || held_ == 0) return Decoded::nothing;
    TermKeyKey decoded{};
    const TermKeyResult result = termkey_getkey(termkey_, &decoded);
    if (result == TERMKEY_RES_AGAIN) return Decoded::incomplete;
    if (result != TERMKEY_RES_KEY) {
        held_ = termkey_buffered();
        return held_ > 0 ? Decoded::incomplete : Decoded::nothing;
    }
    const size_t taken = held_ - termkey_buffered();
    if (reply_expected_ && front_is_position_reply(taken)) {
        reply_expected_ = false;
        *key = empty_key();
    } else {
        *key = key_string_for(decoded);
    }
    forget_front(taken);
    return Decoded::key;
}

KeyString KeyDecoder::force() {
    if (termkey_ == nullptr || held_ == 0) return empty_key();
    if (held_ > alt_key_length && bytes_[0] == escape) {
        discard();
        return empty_key();
    }
    TermKeyKey decoded{};
    if (termkey_getkey_force(termkey_, &decoded) != TERMKEY_RES_KEY) {
        discard();
        return empty_key();
    }
    forget_front(held_ - termkey_buffered());
    return key_string_for(decoded);
}

void KeyDecoder::discard() {
    if (termkey_ == nullptr) return;
    TermKeyKey ignored{};
    while (termkey_buffered() > 0 && termkey_getkey_force(termkey_, &ignored) == TERMKEY_RES_KEY) {
    }
    held_ = 0;
}

int KeyDecoder::escape_wait_ms() const {
    return termkey_ == nullptr ? 0 : termkey_get_waittime(termkey_);
}

}  // namespace posix
}  // namespace versw
