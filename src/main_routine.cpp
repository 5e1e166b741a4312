/*
 * Asks for one key and records the choice it stands for in the map header. The prompt and the wait
 * come first, so the file is opened only once a key has arrived. Either branch then fills the same
 * 4-byte field, by copying another entry of the file or from a constant, and a single write stores
 * it before everything is closed.
 */
#include "main_routine.h"

#include "byte_string.h"
#include "map_header.h"
#include "runtime/console.h"
#include "runtime/program_end.h"

namespace versw {
namespace {

constexpr Text prompt_lines[] = {
    text("Press 'L' to run the low memory version of this mod or any other key to"),
    text("run the normal version. The low memory version is best if you keep"),
    text("encountering game crashes, but it doesn't look quite as nifty."),
};
constexpr Text map_header_name = text("maphead.vrx");
constexpr Text choice_letter = text("L");
constexpr Text low_memory_result = text("Running low memory version...");
constexpr Text normal_result = text("Running normal version...");

constexpr uint16_t map_header_file = 1;
// Positions count from 1: 71 is byte offset 70, and 3 is offset 2.
constexpr int32_t low_memory_entry_position = 71;
constexpr int32_t version_entry_position = 3;
constexpr int32_t normal_value = 8;

// Inlined, so that poll key's call site lies in the main routine itself.
[[gnu::always_inline]] inline KeyString wait_for_key() {
    KeyString key = empty_key();
    // An empty key means that nothing was pressed yet; await_key then idles between polls.
    while (keys_equal(key, empty_key())) {
        key = poll_key();
        if (key.length == 0) await_key();
    }
    return key;
}

}  // namespace

[[noreturn]] void main_routine() {
    FieldBuffer field{};
    for (const Text& line : prompt_lines) print_line(line);
    const KeyString key = wait_for_key();

    binary_open(map_header_name, map_header_file);
    // Only a one-byte key can match, so an extended key whose code is 0x4C still chooses the
    // normal version.
    if (key_equals_text(upper_cased_copy(key), choice_letter)) {
        print_line(low_memory_result);
        // In a file that was just created there is nothing at this position, so the field becomes
        // four zero bytes.
        positioned_read(map_header_file, low_memory_entry_position, field.bytes, entry_length);
    } else {
        print_line(normal_result);
        set_entry_from_integer(normal_value, &field);
    }
    positioned_write(map_header_file, version_entry_position, field.bytes, entry_length);
    close_all();
    normal_end();
}

}  // namespace versw
