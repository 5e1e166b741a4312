// The memory functions that the compiler may call of its own accord: there
// is no C library in this program.
#include <stddef.h>
#include <stdint.h>

// Keeps GCC from recognising the loops below as copies or fills and replacing them with calls to
// memcpy or memset, which would make these functions call themselves without end.
#define VERSW_PLAIN_LOOPS [[gnu::optimize("no-tree-loop-distribute-patterns")]]

extern "C" {

VERSW_PLAIN_LOOPS void* memcpy(void* destination, const void* source, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(destination);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    while (count-- > 0) *to++ = *from++;
    return destination;
}

VERSW_PLAIN_LOOPS void* memmove(void* destination, const void* source, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(destination);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    // With overlapping blocks, a destination below the source is copied upwards and any other
    // downwards, so each source byte is read before it is overwritten. Moving three bytes up by
    // one must start with the last.
    if (to < from) {
        while (count-- > 0) *to++ = *from++;
    } else {
        while (count-- > 0) to[count] = from[count];
    }
    return destination;
}

VERSW_PLAIN_LOOPS void* memset(void* destination, int value, size_t count) {
    uint8_t* to = static_cast<uint8_t*>(destination);
    while (count-- > 0) *to++ = static_cast<uint8_t>(value);
    return destination;
}

VERSW_PLAIN_LOOPS int memcmp(const void* a, const void* b, size_t count) {
    const uint8_t* left = static_cast<const uint8_t*>(a);
    const uint8_t* right = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < count; ++i) {
        // Bytes compare as unsigned, so 0x80 ranks above 0x7F; the first difference decides.
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
