#include "runtime/posix/terminfo_expand.h"

#include "runtime/posix/terminal_bytes.h"

namespace versw {
namespace posix {
namespace {

constexpr size_t stack_depth = 8;
constexpr int parameter_count = 9;

class Expansion {
  public:
    Expansion(char* out, size_t room) : out_(out), room_(room) {}

    bool put(char byte) {
        if (used_ == room_) return false;
        out_[used_++] = byte;
        return true;
    }
    bool put_number(int value) {
        char digits[12];
        size_t count = 0;
        unsigned magnitude =
            value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0 && !put('-')) return false;
        while (count > 0) {
            if (!put(digits[--count])) return false;
        }
        return true;
    }
    bool push(int value) {
        if (depth_ == stack_depth) return false;
        stack_[depth_++] = value;
        return true;
    }
    bool pop(int* value) {
        if (depth_ == 0) return false;
        *value = stack_[--depth_];
        return true;
    }
    size_t used() const { return used_; }

  private:
    char* out_;
    size_t room_;
    size_t used_ = 0;
    int stack_[stack_depth] = {};
    size_t depth_ = 0;
};

bool apply_arithmetic(char operation, Expansion* expansion) {
    int right = 0;
    int left = 0;
    if (!expansion->pop(&right) || !expansion->pop(&left)) return false;
    switch (operation) {
        case '+':
            return expansion->push(left + right);
        case '-':
            return expansion->push(left - right);
        case '*':
            return expansion->push(left * right);
        case '/':
            return right != 0 && expansion->push(left / right);
        case 'm':
            return right != 0 && expansion->push(left % right);
        default:
            return false;
    }
}

// One %-operation starting after the '%'; `at` moves past it.
bool apply_operation(const char*& at, int (&parameters)[parameter_count], Expansion* expansion) {
    const char operation = *at++;
    int value = 0;
    switch (operation) {
        case '%':
            return expansion->put('%');
        case 'i':
            ++parameters[0];
            ++parameters[1];
            return true;
        case 'p':
            if (*at < '1' || *at > '9') return false;
            return expansion->push(parameters[*at++ - '1']);
        case 'd':
            return expansion->pop(&value) && expansion->put_number(value);
        case 'c':
            return expansion->pop(&value) && expansion->put(static_cast<char>(value));
        case '\'':
            if (at[0] == '\0' || at[1] != '\'') return false;
            value = static_cast<unsigned char>(at[0]);
            at += 2;
            return expansion->push(value);
        case '{':
            while (is_digit(static_cast<uint8_t>(*at))) value = value * 10 + (*at++ - '0');
            if (*at++ != '}') return false;
            return expansion->push(value);
        default:
            return apply_arithmetic(operation, expansion);
    }
}

// $<n> with digits, '.', '*' or '/' inside: a delay that a terminal on a
// pseudo-terminal or a fast line does not need.
bool skip_padding(const char*& at) {
    if (at[0] != '$' || at[1] != '<') return false;
    const char* end = at + 2;
    while (is_digit(static_cast<uint8_t>(*end)) || *end == '.' || *end == '*' || *end == '/') {
        ++end;
    }
    if (*end != '>') return false;
    at = end + 1;
    return true;
}

}  // namespace

size_t expand_terminfo(const char* format, int first, int second, char* out, size_t room) {
    int parameters[parameter_count] = {first, second};
    Expansion expansion(out, room);
    const char* at = format;
    while (*at != '\0') {
        if (skip_padding(at)) continue;
        if (*at != '%') {
            if (!expansion.put(*at++)) return 0;
            continue;
        }
        ++at;
        if (!apply_operation(at, parameters, &expansion)) return 0;
    }
    return expansion.used();
}

}  // namespace posix
}  // namespace versw
