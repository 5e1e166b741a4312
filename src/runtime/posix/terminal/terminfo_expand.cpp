/*
 * Runs a terminfo string as a small stack program and writes the bytes it yields into the caller's
 * buffer. expand_terminfo copies plain bytes, drops delays and hands what follows a '%' to
 * apply_operation, which works on the Expansion's stack, variables and output. Conversions are
 * parsed by read_conversion and laid out by put_conversion; conditionals move the read position
 * past the part not taken. The working state is local to the call, with no allocation and no
 * printf.
 */
#include "runtime/posix/terminal/terminfo_expand.h"

#include <stdint.h>

#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

constexpr size_t stack_depth = 20;
constexpr int variable_count = 26;
// The longest number a conversion writes: 32 bits in octal, a sign or a
// prefix, before the width's padding.
constexpr size_t longest_number = 16;

// Output and working state of one expansion. The variables start at zero with each object, so
// nothing carries over from one string to the next. The buffer is borrowed and gets no terminating
// NUL.
class Expansion {
  public:
    Expansion(char* out, size_t room) : out_(out), room_(room) {}

    bool put(char byte) {
        if (used_ == room_) {
            // Stays set once a byte found no room, so expand_terminfo can tell an overflow from an
            // operation that merely failed. Filling the buffer exactly does not set it.
            full_ = true;
            return false;
        }
        out_[used_++] = byte;
        return true;
    }
    bool put_repeated(char byte, int count) {
        for (int i = 0; i < count; ++i) {
            if (!put(byte)) return false;
        }
        return true;
    }
    // A push beyond the stack's depth is dropped.
    void push(int value) {
        if (depth_ < stack_depth) stack_[depth_++] = value;
    }
    // An empty stack gives 0, so a string that pushes too little still expands.
    int pop() { return depth_ > 0 ? stack_[--depth_] : 0; }
    // The name must have passed is_variable_name, since the index is not checked here: 'c' is slot
    // 2 of one set, 'C' slot 2 of the other.
    int& variable(char name) { return name >= 'a' ? dynamic_[name - 'a'] : static_[name - 'A']; }
    size_t used() const { return used_; }
    bool full() const { return full_; }

  private:
    char* out_;
    size_t room_;
    size_t used_ = 0;
    bool full_ = false;
    int stack_[stack_depth] = {};
    size_t depth_ = 0;
    int dynamic_[variable_count] = {};
    int static_[variable_count] = {};
};

bool is_variable_name(char name) {
    return (name >= 'a' && name <= 'z') || (name >= 'A' && name <= 'Z');
}

bool is_conversion(char kind) {
    return kind == 'd' || kind == 'o' || kind == 'x' || kind == 'X' || kind == 's';
}

// What may follow the '%' of a printf-like conversion, as its first byte:
// '-' and '+' alone are operators, and need ':' before them as flags.
bool opens_conversion(char byte) {
    return byte == ':' || byte == '#' || byte == ' ' || byte == '.' ||
           is_digit(static_cast<uint8_t>(byte)) || is_conversion(byte);
}

struct Conversion {
    bool left = false;       // '-': padded on the right
    bool sign = false;       // '+': a plus sign before a positive %d
    bool space = false;      // ' ': a blank before a positive %d
    bool alternate = false;  // '#': 0 before %o, 0x or 0X before %x and %X
    bool zeros = false;      // a width that begins with 0: padded with zeros
    int width = 0;
    int precision = -1;  // the fewest digits; -1: none given
    char kind = 'd';
};

// Passes every digit but stops adding them up once the count reaches 1000, which keeps it below
// 10000 and clear of overflow: "12345" gives 1234. No digits give 0.
int read_count(const char*& at) {
    int count = 0;
    while (is_digit(static_cast<uint8_t>(*at))) {
        if (count < 1000) count = count * 10 + (*at - '0');
        ++at;
    }
    return count;
}

// %[[:]flags][width[.precision]][doxXs], from after the '%'.
bool read_conversion(const char*& at, Conversion* conversion) {
    const bool all_flags = *at == ':';
    if (all_flags) ++at;
    for (;; ++at) {
        if (*at == '#') {
            conversion->alternate = true;
        } else if (*at == ' ') {
            conversion->space = true;
        } else if (all_flags && *at == '-') {
            conversion->left = true;
        } else if (all_flags && *at == '+') {
            conversion->sign = true;
        } else {
            break;
        }
    }
    // The 0 is only looked at here; read_count then takes it as the width's first digit, so "03"
    // sets zeros and a width of 3.
    if (*at == '0') conversion->zeros = true;
    conversion->width = read_count(at);
    if (*at == '.') {
        ++at;
        conversion->precision = read_count(at);
    }
    if (!is_conversion(*at)) return false;
    conversion->kind = *at++;
    return true;
}

// The digits of `magnitude` in `base`, at least `fewest` of them, written
// backwards into `digits`; their count.
size_t digits_of(uint32_t magnitude, uint32_t base, bool upper, int fewest, char* digits) {
    const char* const numerals = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    size_t count = 0;
    // A magnitude of 0 yields no digit here; the padding loop below supplies it when fewest is 1.
    // 32 bits need at most 11 octal digits, so only padding can reach longest_number.
    while (magnitude != 0 && count < longest_number) {
        digits[count++] = numerals[magnitude % base];
        magnitude /= base;
    }
    while (static_cast<int>(count) < fewest && count < longest_number) digits[count++] = '0';
    return count;
}

// Writes blanks, prefix, zeros and digits in that order, or the blanks last with '-'. For -5,
// "05d" has one digit and a '-', a length of 2 and so 3 zeros: "-0005".
bool put_conversion(const Conversion& c, int value, Expansion* expansion) {
    const bool is_signed = c.kind == 'd' || c.kind == 's';
    const bool negative = is_signed && value < 0;
    const uint32_t bits = static_cast<uint32_t>(value);
    // Negating as unsigned also works for the lowest int, whose magnitude no int can hold.
    const uint32_t magnitude = negative ? 0u - bits : bits;
    const uint32_t base = c.kind == 'o' ? 8 : (c.kind == 'x' || c.kind == 'X') ? 16 : 10;
    // printf: no digits for 0 with a precision of 0; at least one otherwise.
    const int fewest = c.precision >= 0 ? c.precision : 1;
    char digits[longest_number];
    size_t count = digits_of(magnitude, base, c.kind == 'X', fewest, digits);
    char prefix[2];
    size_t prefix_count = 0;
    if (is_signed) {
        if (negative) {
            prefix[prefix_count++] = '-';
        } else if (c.sign) {
            prefix[prefix_count++] = '+';
        } else if (c.space) {
            prefix[prefix_count++] = ' ';
        }
    } else if (c.alternate && c.kind == 'o') {
        // This 0 counts as a digit and is stored last because the digits run backwards: 8 is held
        // as '0', '1', then '0', and comes out as "010". A 0 already in front is not doubled,
        // which also keeps a full array from being overrun.
        if (count == 0 || digits[count - 1] != '0') digits[count++] = '0';
    } else if (c.alternate && magnitude != 0) {
        prefix[prefix_count++] = '0';
        prefix[prefix_count++] = c.kind;
    }
    const int length = static_cast<int>(prefix_count + count);
    const int padding = c.width > length ? c.width - length : 0;
    // As in printf, '-' or a precision turns zero padding off, and blanks fill the width.
    const bool zero_padded = c.zeros && !c.left && c.precision < 0;
    if (!c.left && !zero_padded && !expansion->put_repeated(' ', padding)) return false;
    for (size_t i = 0; i < prefix_count; ++i) {
        if (!expansion->put(prefix[i])) return false;
    }
    if (zero_padded && !expansion->put_repeated('0', padding)) return false;
    while (count > 0) {
        if (!expansion->put(digits[--count])) return false;
    }
    return !c.left || expansion->put_repeated(' ', padding);
}

// The length of a number as %s writes it.
int written_length(int value) {
    char digits[longest_number];
    const uint32_t bits = static_cast<uint32_t>(value);
    const size_t count = digits_of(value < 0 ? 0u - bits : bits, 10, false, 1, digits);
    return static_cast<int>(count) + (value < 0 ? 1 : 0);
}

constexpr char binary_operations[] = "+-*/m&|^=<>AO";

bool is_binary_operation(char operation) {
    for (const char known : binary_operations) {
        // The loop also visits the array's terminating NUL, which is no operation.
        if (known != '\0' && operation == known) return true;
    }
    return false;
}

// Arithmetic wraps as two's complement; a division by 0 gives 0.
int binary_operation(char operation, int left, int right) {
    const uint32_t a = static_cast<uint32_t>(left);
    const uint32_t b = static_cast<uint32_t>(right);
    switch (operation) {
        case '+':
            return static_cast<int>(a + b);
        case '-':
            return static_cast<int>(a - b);
        case '*':
            return static_cast<int>(a * b);
        case '/':
        case 'm':
            if (right == 0) return 0;
            // The lowest int divided by -1 does not fit an int and would be undefined; the
            // unsigned negation wraps instead.
            if (right == -1) return operation == '/' ? static_cast<int>(0u - a) : 0;
            return operation == '/' ? left / right : left % right;
        case '&':
            return static_cast<int>(a & b);
        case '|':
            return static_cast<int>(a | b);
        case '^':
            return static_cast<int>(a ^ b);
        case '=':
            return left == right;
        case '<':
            return left < right;
        case '>':
            return left > right;
        case 'A':
            return left != 0 && right != 0;
        case 'O':
            return left != 0 || right != 0;
        default:
            return 0;
    }
}

// Moves past the part of a conditional that is not taken: to just after
// the %e of this level (when `to_else`) or its %;, whichever comes first.
void skip_part(const char*& at, bool to_else) {
    // Counts conditionals opened inside the skipped part, so their %e and %; do not end it: with
    // to_else, "A%?B%eC%;D%eE" is skipped up to the E.
    int level = 0;
    while (*at != '\0') {
        if (*at++ != '%') continue;
        const char operation = *at;
        if (operation == '\0') return;
        // Taking the operation byte too keeps the second '%' of "%%" from starting another
        // operation.
        ++at;
        if (operation == '?') {
            ++level;
        } else if (operation == ';') {
            if (level == 0) return;
            --level;
        } else if (operation == 'e' && to_else && level == 0) {
            return;
        }
    }
}

// One %-operation starting after the '%'; `at` moves past it.
bool apply_operation(const char*& at, int (&parameters)[terminfo_parameter_count],
                     Expansion* expansion) {
    // Tested before the byte is taken, since read_conversion must see it. A malformed conversion
    // pops nothing.
    if (opens_conversion(*at)) {
        Conversion conversion;
        return read_conversion(at, &conversion) &&
               put_conversion(conversion, expansion->pop(), expansion);
    }
    const char operation = *at++;
    switch (operation) {
        case '%':
            return expansion->put('%');
        case 'c':
            return expansion->put(static_cast<char>(expansion->pop()));
        case 'p':
            if (*at < '1' || *at > '9') return false;
            // The index reaches 8, so terminfo_parameter_count must be at least 9.
            expansion->push(parameters[*at++ - '1']);
            return true;
        case 'P':
            if (!is_variable_name(*at)) return false;
            expansion->variable(*at++) = expansion->pop();
            return true;
        case 'g':
            if (!is_variable_name(*at)) return false;
            expansion->push(expansion->variable(*at++));
            return true;
        case '\'':
            if (at[0] == '\0' || at[1] != '\'') return false;
            // Unsigned, so a byte above 127 is not pushed as a negative number.
            expansion->push(static_cast<unsigned char>(at[0]));
            at += 2;
            return true;
        case '{': {
            int value = 0;
            while (is_digit(static_cast<uint8_t>(*at))) {
                value = static_cast<int>(static_cast<uint32_t>(value) * 10u +
                                         static_cast<uint32_t>(*at - '0'));
                ++at;
            }
            // With no closing brace this may step past the string's end; the caller puts the
            // position back on failure.
            if (*at++ != '}') return false;
            expansion->push(value);
            return true;
        }
        case 'l':
            expansion->push(written_length(expansion->pop()));
            return true;
        case 'i':
            // Turns positions counted from 0 into ones counted from 1: with 4 and 9,
            // "%i%p1%d;%p2%d" gives "5;10".
            ++parameters[0];
            ++parameters[1];
            return true;
        case '!':
            expansion->push(expansion->pop() == 0);
            return true;
        case '~':
            expansion->push(~expansion->pop());
            return true;
        case '?':
        case ';':
            // Only marks for skip_part; the choice itself is made at %t.
            return true;
        case 't':
            // On 0 the run goes on after %e, where another condition and %t may follow, which
            // makes an else-if chain.
            if (expansion->pop() == 0) skip_part(at, true);
            return true;
        case 'e':
            // Met once the taken part has run, so all further parts are passed over up to %;.
            skip_part(at, false);
            return true;
        default: {
            if (!is_binary_operation(operation)) return false;
            // The right operand was pushed last, so it is popped first: "%p1%{3}%-" is the first
            // parameter less 3.
            const int right = expansion->pop();
            const int left = expansion->pop();
            expansion->push(binary_operation(operation, left, right));
            return true;
        }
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

size_t expand_terminfo(const char* format, const int (&given)[terminfo_parameter_count], char* out,
                       size_t room) {
    int parameters[terminfo_parameter_count];
    // Copied because %i changes the values and the caller's array is const.
    for (int i = 0; i < terminfo_parameter_count; ++i) parameters[i] = given[i];
    Expansion expansion(out, room);
    const char* at = format;
    while (*at != '\0') {
        if (skip_padding(at)) continue;
        if (*at != '%') {
            if (!expansion.put(*at++)) return 0;
            continue;
        }
        ++at;
        // What is no operation of the language stays as it is written, its
        // '%' too.
        const char* operation = at;
        if (*at == '\0' || !apply_operation(at, parameters, &expansion)) {
            // An unknown "%z" comes out as "%z". After an overflow this put fails too, and the
            // check below ends the expansion.
            expansion.put('%');
            at = operation;
        }
        // Part of an escape sequence must not pass for a whole one, so an overflow gives length 0
        // whatever already stands in the buffer.
        if (expansion.full()) return 0;
    }
    return expansion.used();
}

size_t expand_terminfo(const char* format, int first, int second, char* out, size_t room) {
    // The parameters from the third on are 0.
    const int parameters[terminfo_parameter_count] = {first, second};
    return expand_terminfo(format, parameters, out, room);
}

}  // namespace posix
}  // namespace versw
