// DOSTEST.COM: what the DOS tests need done around a run of VERSW, one
// command per start, from the command line:
//   K w1 w2 ...   puts BIOS key words (hex, scan code high) into the type-ahead
//   D             writes the screen and its cursor to SCREEN.DAT
//   F             fills every row with a row letter in attribute 1Eh
//   C row col     moves the cursor (hex, 0-based)
//   S shape       sets the cursor shape (hex, start line high)
//   B on          sets DOS break checking (1 on, 0 off)
//   T word ticks  stays resident and puts the key word (hex) into the
//                 type-ahead once, that many timer ticks (hex) later, noting
//                 the cursor shape of that moment for D
//   R mode font   sets the video mode (hex), with font 1 the 8x8 font
//                 (80 x 50 in mode 3)
//   W ticks       waits that many timer ticks (hex)
//   M paragraphs  stays resident, holding all memory but that many
//                 paragraphs (hex), so that the next program gets little
//   X handle name closes the handle (hex), then runs the program `name`
//                 (INT 21h 4Bh, an empty command line) and ends with its
//                 return code
#include "runtime/dos/far_memory.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"

extern "C" {
extern const char versw_command_tail[128];
extern const char __bss_end[];
void dostest_timer_handler();
extern uint16_t dostest_key_word;
extern uint16_t dostest_ticks_left;
extern uint16_t dostest_old_timer[2];
extern const uint16_t dostest_resident_mark;
extern const uint16_t dostest_seen_shape;
}

// The resident part of T: a handler of the user timer tick (INT 1Ch) that
// counts down and then puts the key into the type-ahead through the BIOS.
asm(R"(
        .text
        .globl  dostest_timer_handler
dostest_timer_handler:
        cmpw    $0, %cs:dostest_ticks_left
        je      1f
        decw    %cs:dostest_ticks_left
        jnz     1f
        push    %ax
        push    %cx
        pushw   %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x60, %ax
        mov     %ax, %cs:dostest_seen_shape
        popw    %ds
        mov     $0x05, %ah
        mov     %cs:dostest_key_word, %cx
        int     $0x16
        pop     %cx
        pop     %ax
1:      ljmpw   *%cs:dostest_old_timer
        .data
        .balign 2
        .globl  dostest_key_word, dostest_ticks_left, dostest_old_timer
        .globl  dostest_resident_mark, dostest_seen_shape
dostest_resident_mark:  .word 0x5444
dostest_seen_shape:     .word 0xFFFF
dostest_key_word:       .word 0
dostest_ticks_left:     .word 0
dostest_old_timer:      .word 0, 0
        .text
)");

namespace {

using namespace versw::dos;

constexpr uint8_t fill_attribute = 0x1E;
constexpr uint8_t timer_vector_number = 0x1C;  // the user timer tick
constexpr char dump_name[] = "SCREEN.DAT";

struct Screen {
    uint8_t mode;
    uint8_t columns;
    uint8_t rows;
    uint8_t page;
    uint16_t segment;
    uint16_t page_offset;
};

Screen current_screen() {
    Screen screen{};
    const uint16_t mode_and_width = video_call(video_function::video_mode);
    screen.mode = static_cast<uint8_t>(low_byte(mode_and_width) & 0x7F);
    screen.columns = high_byte(mode_and_width);
    screen.page = high_byte(block.bx);
    screen.rows = static_cast<uint8_t>(far_byte(0x40, 0x84) + 1);
    if (screen.rows < 2) screen.rows = 25;
    screen.segment = screen.mode == 7 ? 0xB000 : 0xB800;
    screen.page_offset = far_word(0x40, 0x4E);
    return screen;
}

// The command line as the program segment prefix holds it.
struct Arguments {
    const char* text;
    uint8_t length;
    uint8_t at;

    void skip_blanks() {
        while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    bool more() {
        skip_blanks();
        return at < length;
    }
    char letter() {
        skip_blanks();
        return at < length ? text[at++] : '\0';
    }
    // The next word, NUL-terminated, into `out` (at most `size` - 1 bytes).
    void word(char* out, uint8_t size) {
        skip_blanks();
        uint8_t used = 0;
        while (at < length && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' &&
               used + 1 < size) {
            out[used++] = text[at++];
        }
        out[used] = '\0';
    }
    uint16_t hex() {
        skip_blanks();
        uint16_t value = 0;
        while (at < length) {
            const char c = text[at];
            uint8_t digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint8_t>(c - '0');
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint8_t>(c - 'A' + 10);
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint8_t>(c - 'a' + 10);
            } else {
                break;
            }
            value = static_cast<uint16_t>(value << 4 | digit);
            ++at;
        }
        return value;
    }
};

Arguments command_line() {
    return Arguments{versw_command_tail + 1, static_cast<uint8_t>(versw_command_tail[0]), 0};
}

void stuff_keys(Arguments& arguments) {
    while (arguments.more()) versw_keyboard(keyboard_function::store, 0, arguments.hex(), 0);
}

void write_bytes(uint16_t handle, const void* bytes, uint16_t count) {
    dos_call(dos_function::write, handle, count, near_offset(bytes));
}

// The shape noted by a resident T: its timer handler's segment holds this
// same program.
uint16_t resident_seen_shape() {
    const uint16_t segment = far_word(0, timer_vector_number * 4 + 2);
    if (far_word(segment, near_offset(&dostest_resident_mark)) != dostest_resident_mark) {
        return 0xFFFF;
    }
    return far_word(segment, near_offset(&dostest_seen_shape));
}

uint8_t keys_waiting() {
    const uint16_t head = far_word(0x40, 0x1A);
    const uint16_t tail = far_word(0x40, 0x1C);
    const uint16_t start = far_word(0x40, 0x80);
    const uint16_t end = far_word(0x40, 0x82);
    const uint16_t size = static_cast<uint16_t>(end - start);
    return static_cast<uint8_t>(((tail + size - head) % size) / 2);
}

// SCREEN.DAT: columns, rows, cursor row and column (0-based), cursor start
// and end line, mode, page, DOS break checking, keys waiting in the
// type-ahead, the cursor shape that a resident T saw (start line high; FFFFh
// without one); then every cell of the page, character first.
void dump_screen() {
    const Screen screen = current_screen();
    video_call(video_function::cursor_position, static_cast<uint16_t>(screen.page << 8));
    const uint16_t cursor = block.dx;
    const uint16_t shape = block.cx;
    const uint16_t seen = resident_seen_shape();
    dos_call(dos_function::get_break_checking);
    const uint8_t header[12] = {screen.columns,   screen.rows,      high_byte(cursor),
                                low_byte(cursor), high_byte(shape), low_byte(shape),
                                screen.mode,      screen.page,      low_byte(block.dx),
                                keys_waiting(),   high_byte(seen),  low_byte(seen)};
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset(dump_name));
    if (carry()) return;
    write_bytes(handle, header, sizeof header);
    uint8_t row_cells[2 * 132];
    for (uint16_t row = 0; row < screen.rows; ++row) {
        const uint16_t row_bytes = static_cast<uint16_t>(screen.columns * 2);
        const uint16_t start = static_cast<uint16_t>(screen.page_offset + row * row_bytes);
        for (uint16_t i = 0; i < row_bytes && i < sizeof row_cells; ++i) {
            row_cells[i] = far_byte(screen.segment, static_cast<uint16_t>(start + i));
        }
        write_bytes(handle, row_cells, row_bytes);
    }
    dos_call(dos_function::close, handle);
}

void fill_screen() {
    const Screen screen = current_screen();
    for (uint16_t row = 0; row < screen.rows; ++row) {
        const uint16_t cell = static_cast<uint16_t>(fill_attribute << 8 | ('A' + row % 26));
        for (uint16_t column = 0; column < screen.columns; ++column) {
            const uint16_t offset =
                static_cast<uint16_t>(screen.page_offset + (row * screen.columns + column) * 2);
            far_store_word(screen.segment, offset, cell);
        }
    }
}

void move_cursor(Arguments& arguments) {
    const uint16_t row = arguments.hex();
    const uint16_t column = arguments.hex();
    const Screen screen = current_screen();
    video_call(video_function::set_cursor_position, static_cast<uint16_t>(screen.page << 8), 0,
               static_cast<uint16_t>(row << 8 | column));
}

void set_shape(Arguments& arguments) {
    video_call(video_function::set_cursor_shape, 0, arguments.hex());
}

void set_mode(Arguments& arguments) {
    const uint16_t mode = arguments.hex();
    const uint16_t font = arguments.hex();
    video_call(static_cast<uint16_t>(video_function::set_mode | (mode & 0xFF)));
    if (font != 0) video_call(video_function::load_8x8_font, 0);
}

void set_break(Arguments& arguments) {
    dos_call(dos_function::set_break_checking, 0, 0, arguments.hex() != 0 ? 1 : 0);
}

uint16_t tick_count() {
    return far_word(0x40, 0x6C);
}

void wait_ticks(Arguments& arguments) {
    uint16_t ticks = arguments.hex();
    uint16_t last = tick_count();
    while (ticks > 0) {
        const uint16_t now = tick_count();
        if (now != last) {
            last = now;
            --ticks;
        }
    }
}

// Ends the program but keeps all of its memory block except `leave`
// paragraphs at its end, which DOS then has free for the next program.
[[noreturn]] void hold_memory(Arguments& arguments) {
    const uint16_t leave = arguments.hex();
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    const uint16_t block = static_cast<uint16_t>(far_word(segment, 2) - segment);
    const uint16_t own = static_cast<uint16_t>((near_offset(__bss_end) + 15) / 16 + 1);
    const uint16_t keep = block > leave + own ? static_cast<uint16_t>(block - leave) : own;
    dos_call(dos_function::keep_resident, 0, 0, keep);
    for (;;) {
    }
}

// Ends the program but keeps its memory, with the timer handler in it.
[[noreturn]] void stay_resident(Arguments& arguments) {
    dostest_key_word = arguments.hex();
    dostest_ticks_left = arguments.hex();
    constexpr uint16_t timer_vector = timer_vector_number * 4;
    dostest_old_timer[0] = far_word(0, timer_vector);
    dostest_old_timer[1] = far_word(0, timer_vector + 2);
    dos_call(dos_function::set_vector | timer_vector_number, 0, 0,
             near_offset(reinterpret_cast<const void*>(&dostest_timer_handler)));
    const uint16_t paragraphs = static_cast<uint16_t>((near_offset(__bss_end) + 15) / 16 + 1);
    dos_call(dos_function::keep_resident, 0, 0, paragraphs);
    for (;;) {
    }
}

// EXEC's parameter block: the environment (0: a copy of this one), the
// command tail and the two FCBs, each a far pointer.
struct ExecBlock {
    uint16_t environment;
    uint16_t tail_offset;
    uint16_t tail_segment;
    uint16_t fcb1_offset;
    uint16_t fcb1_segment;
    uint16_t fcb2_offset;
    uint16_t fcb2_segment;
};

const char empty_tail[2] = {0, '\r'};
constexpr uint16_t first_fcb = 0x5C;
constexpr uint16_t second_fcb = 0x6C;
// The whole 64 KiB segment stays this program's (its stack is at the top);
// the rest of memory is the child's.
constexpr uint16_t own_paragraphs = 0x1000;

[[noreturn]] void run_with_handle_closed(Arguments& arguments) {
    const uint16_t handle = arguments.hex();
    char name[64];
    arguments.word(name, sizeof name);
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    dos_call(dos_function::resize_memory, own_paragraphs);
    dos_call(dos_function::close, handle);
    const ExecBlock exec{0,      near_offset(empty_tail), segment, first_fcb, segment, second_fcb,
                         segment};
    block = versw::dos::Registers{};
    block.ax = dos_function::exec;
    block.bx = near_offset(&exec);
    block.dx = near_offset(name);
    interrupt(versw::dos::int_dos);
    const uint16_t code = carry() ? 0xFF : low_byte(dos_call(dos_function::return_code));
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

}  // namespace

extern "C" [[noreturn]] void versw_dos_entry() {
    Arguments arguments = command_line();
    switch (arguments.letter()) {
        case 'K':
            stuff_keys(arguments);
            break;
        case 'D':
            dump_screen();
            break;
        case 'F':
            fill_screen();
            break;
        case 'C':
            move_cursor(arguments);
            break;
        case 'S':
            set_shape(arguments);
            break;
        case 'R':
            set_mode(arguments);
            break;
        case 'B':
            set_break(arguments);
            break;
        case 'W':
            wait_ticks(arguments);
            break;
        case 'T':
            stay_resident(arguments);
        case 'M':
            hold_memory(arguments);
        case 'X':
            run_with_handle_closed(arguments);
        default:
            dos_call(dos_function::exit | 2);
    }
    dos_call(dos_function::exit);
    for (;;) {
    }
}
