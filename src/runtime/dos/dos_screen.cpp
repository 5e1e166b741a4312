// The screen of the DOS host: the text mode as the BIOS set it up, written
// straight into text video memory, scrolled and its cursor set through the
// video BIOS (INT 10h).
#include "runtime/dos/far_memory.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"
#include "runtime/host.h"

namespace versw {
namespace dos {
namespace {

constexpr uint8_t normal_attribute = 0x07;
constexpr uint16_t colour_text_segment = 0xB800;
constexpr uint16_t mono_text_segment = 0xB000;
constexpr uint8_t mono_text_mode = 7;
constexpr uint8_t highest_colour_text_mode = 3;

// BIOS data area: offset of the active page, rows minus one (EGA and later).
constexpr uint16_t bda_page_offset = 0x4E;
constexpr uint16_t bda_rows_minus_one = 0x84;

constexpr uint16_t cursor_hidden_bit = 0x2000;
constexpr uint16_t hidden_cursor = 0x2000;
constexpr uint16_t normal_colour_cursor = 0x0607;
constexpr uint16_t normal_mono_cursor = 0x0B0C;

struct Screen {
    uint16_t segment;
    uint16_t page_offset;
    uint8_t page;
    uint8_t width;
    uint8_t height;
    uint16_t start_shape;  // the shape that screen_end puts back
};
Screen screen;

uint16_t video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return video_call(ax, bx, cx, dx);
}

// EGA and later answer INT 10h function 12h, subfunction 10h, and keep the
// number of rows in the BIOS data area; older adapters have 25.
uint8_t screen_rows() {
    video(video_function::alternate_select, 0x0010);
    if (low_byte(block.bx) == 0x10) return 25;
    const uint8_t rows = static_cast<uint8_t>(far_byte(bios_data_segment, bda_rows_minus_one) + 1);
    return rows >= 2 ? rows : 25;
}

uint16_t visible_shape(uint16_t shape, uint8_t mode) {
    if ((shape & cursor_hidden_bit) == 0) return shape;
    return mode == mono_text_mode ? normal_mono_cursor : normal_colour_cursor;
}

uint16_t cell_offset(uint16_t row, uint16_t column) {
    return static_cast<uint16_t>(screen.page_offset +
                                 ((row - 1) * screen.width + (column - 1)) * 2);
}

}  // namespace
}  // namespace dos

namespace host {

// The text mode keeps its size for the whole run, and no other program
// writes meanwhile.
bool screen_changed(ScreenChange*) {
    return false;
}

bool screen_start(ScreenStart* found) {
    using namespace dos;
    const uint16_t mode_and_width = video(video_function::video_mode);
    const uint8_t mode = static_cast<uint8_t>(low_byte(mode_and_width) & 0x7F);
    if (mode > highest_colour_text_mode && mode != mono_text_mode) return false;
    screen.segment = mode == mono_text_mode ? mono_text_segment : colour_text_segment;
    screen.width = high_byte(mode_and_width);
    screen.page = high_byte(block.bx);
    screen.page_offset = far_word(bios_data_segment, bda_page_offset);
    screen.height = screen_rows();
    video(video_function::cursor_position, static_cast<uint16_t>(screen.page << 8));
    const uint16_t cursor = block.dx;
    screen.start_shape = visible_shape(block.cx, mode);
    found->width = screen.width;
    found->height = screen.height;
    found->cursor_row = static_cast<uint16_t>(high_byte(cursor) + 1);
    found->cursor_column = static_cast<uint16_t>(low_byte(cursor) + 1);
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    using namespace dos;
    uint16_t offset = cell_offset(row, column);
    for (uint16_t i = 0; i < count; ++i) {
        far_store_word(screen.segment, offset,
                       static_cast<uint16_t>(normal_attribute << 8 | bytes[i]));
        offset = static_cast<uint16_t>(offset + 2);
    }
}

// Rows 1 to H-1 move up by one; the BIOS blanks the row it brings in.
void screen_scroll_up() {
    using namespace dos;
    const uint16_t bottom_right =
        static_cast<uint16_t>((screen.height - 2) << 8 | (screen.width - 1));
    video(video_function::scroll_up | 1, normal_attribute << 8, 0x0000, bottom_right);
}

void screen_hide_cursor() {
    dos::video(dos::video_function::set_cursor_shape, 0, dos::hidden_cursor);
}

void screen_flush() {}

void screen_end(bool touched, uint16_t row, uint16_t column) {
    using namespace dos;
    if (!touched) return;
    const uint16_t position = static_cast<uint16_t>((row - 1) << 8 | (column - 1));
    video(video_function::set_cursor_position, static_cast<uint16_t>(screen.page << 8), 0,
          position);
    video(video_function::set_cursor_shape, 0, screen.start_shape);
}

}  // namespace host
}  // namespace versw
