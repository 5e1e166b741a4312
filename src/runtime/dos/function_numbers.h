// The function numbers of the DOS and BIOS services that the DOS programs
// call, as the AX value with the function in AH and AL 0; a function that
// takes a value in AL has it or'ed in.
#ifndef VERSW_RUNTIME_DOS_FUNCTION_NUMBERS_H
#define VERSW_RUNTIME_DOS_FUNCTION_NUMBERS_H

#include <stdint.h>

namespace versw {
namespace dos {

// INT 21h.
namespace dos_function {
constexpr uint16_t write_character = 0x0200;       // DL: the character
constexpr uint16_t direct_console_input = 0x06FF;  // DL 0FFh: a waiting character, unchecked
constexpr uint16_t current_drive = 0x1900;         // AL: 0 for A:
constexpr uint16_t set_vector = 0x2500;            // AL: the vector
constexpr uint16_t version = 0x3000;               // AL major, AH minor
constexpr uint16_t keep_resident = 0x3100;         // DX: paragraphs kept
constexpr uint16_t get_break_checking = 0x3300;
constexpr uint16_t set_break_checking = 0x3301;  // DL: 1 on, 0 off
constexpr uint16_t create = 0x3C00;              // truncates an existing file
constexpr uint16_t open = 0x3D00;                // AL: access and sharing
constexpr uint8_t open_read_write = 0x02;        // the access of an open, in AL
constexpr uint16_t close = 0x3E00;
constexpr uint16_t read = 0x3F00;
constexpr uint16_t write = 0x4000;
constexpr uint16_t seek_from_start = 0x4200;
constexpr uint16_t device_information = 0x4400;
constexpr uint16_t current_directory = 0x4700;
constexpr uint16_t allocate_memory = 0x4800;  // BX: paragraphs; AX: the block
constexpr uint16_t free_memory = 0x4900;      // ES: the block
constexpr uint16_t resize_memory = 0x4A00;    // ES: the block, BX: paragraphs
constexpr uint16_t exec = 0x4B00;             // load and run a program
constexpr uint16_t exit = 0x4C00;             // AL: exit status
constexpr uint16_t return_code = 0x4D00;      // of the program that exec ran
constexpr uint16_t list_of_lists = 0x5200;    // ES:BX; the first memory block's segment at -2
constexpr uint16_t extended_error = 0x5900;
constexpr uint16_t create_new = 0x5B00;  // DOS 3 and later: refuses an existing file
constexpr uint16_t commit = 0x6800;      // DOS 3.3 and later: flush the file to disk
}  // namespace dos_function

// INT 10h.
namespace video_function {
constexpr uint16_t set_mode = 0x0000;  // AL: the mode
constexpr uint16_t set_cursor_shape = 0x0100;
constexpr uint16_t set_cursor_position = 0x0200;
constexpr uint16_t cursor_position = 0x0300;
constexpr uint16_t scroll_up = 0x0600;  // AL: rows
constexpr uint16_t video_mode = 0x0F00;
constexpr uint16_t load_8x8_font = 0x1112;
constexpr uint16_t alternate_select = 0x1200;  // BL 10h: EGA information
}  // namespace video_function

// INT 16h.
namespace keyboard_function {
constexpr uint16_t read = 0x0000;
constexpr uint16_t peek = 0x0100;
constexpr uint16_t store = 0x0500;  // CX: the key word
constexpr uint16_t enhanced_read = 0x1000;
constexpr uint16_t enhanced_peek = 0x1100;
}  // namespace keyboard_function

}  // namespace dos
}  // namespace versw

#endif
