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
//   E name tail   runs the program `name` (INT 21h 4Bh) with the command
//                 tail as it stands after the blank that ends the name (no
//                 blank in front, as MS-DOS's shell passes "VERSW/?"), and
//                 ends with its return code
//   O spare name  opens the NUL device on every free handle but the last
//                 `spare` (hex) of them, runs the program `name` (INT 21h
//                 4Bh, an empty command line), which inherits them, and ends
//                 with its return code
//   Q name        runs the program `name` (INT 21h 4Bh, an empty command
//                 line), noting the function number (AH) of each of its
//                 opens and creates (3Ch, 3Dh, 5Bh) and of each of its
//                 calls 3Eh to 42h and 68h on a handle 5 or above, up to
//                 64, and writes them to CALLS.DAT; ends with its return
//                 code
//   H paragraphs name
//                 leaves a hole of that many paragraphs (hex) free below a
//                 guard block, with all memory above the guard taken, runs
//                 the program `name` in the hole (INT 21h 4Bh, an empty
//                 command line) and writes what it found to HOLE.DAT (see
//                 write_hole_report)
//   P page        makes that display page (hex) the active one
//   G offset byte sets that byte of the BIOS data area (hex), as a program
//                 that wrote there would leave it
//   L             writes the 64000 bytes of video memory at A000:0000 (the
//                 pixels of mode 13h) to PIXELS.DAT
//   A row answer w1 t1 [w2 t2 [w3 t3]]
//                 stays resident and watches: from the moment the row (hex)
//                 of the active page shows the return prompt ("Hit" in
//                 columns 1 to 3, "m" in column 31; row FF: from the first
//                 keyboard peek, INT 16h 01h or 11h) it counts timer
//                 ticks (the one at which it saw the row is tick 1) and puts
//                 each key word into the type-ahead at its tick (hex; the
//                 word 0000 is a Ctrl+Break as the BIOS takes it: the
//                 type-ahead emptied, the break flag set, INT 1Bh, then the
//                 word); from tick 2 to tick t1 it counts the keyboard peeks,
//                 the INT 2Fh 1680h calls (answered with AL 0, as a
//                 multitasker does, when `answer` is 1) and the INT 28h
//                 calls, each count stopping at FFFFh
//   N             writes what a resident A counted to IDLE.DAT (see
//                 write_watch_report)
//   Z             stays resident and holds the ^C of a Ctrl+Break in front
//                 of the console input, as MS-DOS does: from INT 1Bh on, the
//                 next console input call of INT 21h (01h, 06h with DL FFh,
//                 07h, 08h, 0Ah, 0Bh, 0Ch, or 3Fh from handle 0) finds it;
//                 06h takes it as the character 03h, the others count as
//                 DOS's own ^C
//   Y             writes what a resident Z saw to HOLD.DAT (see
//                 write_hold_report)
//   J open ext device create read write mode name
//                 runs the program `name` (INT 21h 4Bh, an empty command
//                 line) with its INT 21h calls failing as the hex values say,
//                 and writes the segment of its program segment prefix and
//                 what its critical-error handler answered (AL; FF: never
//                 called) to PSP.DAT ("psp=SSSS answer=AAAA" and CR LF);
//                 ends with its return code:
//                   open    every open (3Dh) fails with this error code (0: none)
//                   ext     the extended error (59h) after such a failure
//                   device  FF: none; else each failing open first calls the
//                           critical-error handler (INT 24h) with this device
//                           error code, and the open fails with 53h (83)
//                   create  every create (3Ch, 5Bh) fails with this code (0: none)
//                   read    every read (3Fh) of handle 0 fails with this code
//                           (0: none)
//                   write   every write (40h) to this handle (0: none) calls
//                           the critical-error handler with the device
//                           error code, and fails with 53h
//                   mode    FF: `open` applies to every open; else only to
//                           those with this access (AL bits 0-1: 0 read,
//                           1 write, 2 read and write)
//   I fault name  runs the program `name` (INT 21h 4Bh, an empty command
//                 line) with INT 21h failing for it as `fault` says, and ends
//                 with its return code:
//                   E  the first write (40h) to a file (handle 5 or above)
//                      first shows "@@ EJECT" in the top row and waits for a
//                      key (so that the drive can be emptied), then goes on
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
void dostest_dos_handler();
extern uint16_t dostest_old_dos[2];
extern uint16_t dostest_resized_block;
extern uint16_t dostest_resized_to;
extern uint8_t dostest_stack_fill;
void dostest_fault_handler();
void dostest_trace_handler();
extern const uint16_t trace_count;
extern const uint8_t trace_calls[64];
extern uint8_t dostest_fault;
void dostest_watch_timer();
void dostest_watch_keyboard();
void dostest_watch_multiplex();
void dostest_watch_idle();
extern const uint16_t dostest_watch_mark;
extern uint8_t watch_row;
extern uint8_t watch_answer;
extern uint16_t watch_events[6];
extern uint16_t watch_last_tick;
extern uint16_t watch_old_timer[2];
extern uint16_t watch_old_keyboard[2];
extern uint16_t watch_old_multiplex[2];
extern uint16_t watch_old_idle[2];
extern const uint16_t watch_peeks;
extern const uint16_t watch_slices;
extern const uint16_t watch_idles;
void dostest_hold_break();
void dostest_hold_dos();
extern const uint16_t dostest_hold_mark;
extern uint16_t hold_old_dos[2];
extern uint16_t hold_old_break[2];
extern const uint8_t hold_held;
extern const uint8_t hold_taken;
extern const uint8_t hold_seen_by_dos;
void dostest_inject_handler();
extern uint16_t inject_open;
extern uint16_t inject_extended;
extern uint16_t inject_device;
extern uint16_t inject_create;
extern const uint16_t inject_psp;
extern uint16_t inject_read;
extern uint16_t inject_write;
extern uint8_t inject_mode;
extern const uint8_t inject_answer;
// The stack room that the linker script gives every program built with it.
extern const char versw_stack_size[];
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

// Resident while H runs a program: a handler of INT 21h that notes the
// block and the size of the last resize (function 4Ah) and goes on to DOS.
asm(R"(
        .text
        .globl  dostest_dos_handler
dostest_dos_handler:
        cmp     $0x4A, %ah
        jne     1f
        mov     %es, %cs:dostest_resized_block
        mov     %bx, %cs:dostest_resized_to
        // Fills the stack room at the top of the resized block (below the
        // stack in use now) with the fill byte, so that the bytes the
        // program's stack reaches later show afterwards.
        push    %ax
        push    %cx
        push    %di
        mov     %bx, %di
        shl     $4, %di
        mov     %di, %cx
        cmp     %sp, %cx
        jbe     2f
        mov     %sp, %cx
2:      sub     $versw_stack_size, %di
        jb      3f
        sub     %di, %cx
        jbe     3f
        mov     %cs:dostest_stack_fill, %al
        cld
        rep stosb
3:      pop     %di
        pop     %cx
        pop     %ax
1:      ljmpw   *%cs:dostest_old_dos
        .data
        .balign 2
        .globl  dostest_old_dos, dostest_resized_block, dostest_resized_to
        .globl  dostest_stack_fill
dostest_old_dos:        .word 0, 0
dostest_resized_block:  .word 0
dostest_resized_to:     .word 0
dostest_stack_fill:     .byte 0
        .text
)");

// Resident while I runs a program: a handler of INT 21h that makes the
// calls fail as dostest_fault says ('E', as for I; 0: none).
asm(R"(
        .text
        .globl  dostest_fault_handler
dostest_fault_handler:
        cmp     $0x40, %ah
        jne     9f
        cmpb    $'E', %cs:dostest_fault
        jne     9f
        cmp     $5, %bx
        jb      9f
        movb    $0, %cs:dostest_fault
        push    %ax
        push    %si
        push    %di
        pushw   %es
        mov     $0xB800, %ax
        mov     %ax, %es
        xor     %di, %di
        mov     $dostest_eject_mark, %si
        mov     $0x07, %ah
3:      mov     %cs:(%si), %al
        test    %al, %al
        jz      6f
        stosw
        inc     %si
        jmp     3b
6:      sti
        mov     $0x00, %ah
        int     $0x16
        popw    %es
        pop     %di
        pop     %si
        pop     %ax
9:      ljmpw   *%cs:dostest_old_dos
        .data
        .globl  dostest_fault
dostest_fault:          .byte 0
dostest_eject_mark:     .asciz "@@ EJECT"
        .text
)");

// Resident while Q runs a program: a handler of INT 21h that notes the
// function numbers of its file calls, as Q says.
asm(R"(
        .text
        .globl  dostest_trace_handler
dostest_trace_handler:
        cmp     $0x3C, %ah
        je      2f
        cmp     $0x3D, %ah
        je      2f
        cmp     $0x5B, %ah
        je      2f
        cmp     $0x68, %ah
        je      1f
        cmp     $0x3E, %ah
        jb      9f
        cmp     $0x42, %ah
        ja      9f
1:      cmp     $5, %bx
        jb      9f
2:      push    %bx
        mov     %cs:trace_count, %bx
        cmp     $64, %bx
        jae     3f
        mov     %ah, %cs:trace_calls(%bx)
        incw    %cs:trace_count
3:      pop     %bx
9:      ljmpw   *%cs:dostest_old_dos
        .data
        .balign 2
        .globl  trace_count, trace_calls
trace_count:            .word 0
trace_calls:            .fill 64, 1, 0
        .text
)");

// Resident after A: the watch of a waiting program. The timer handler (INT
// 1Ch) starts the watch when the row shows the return prompt and counts its
// ticks; the
// keyboard (INT 16h), multiplex (INT 2Fh) and idle (INT 28h) handlers count
// the calls made while watch_counting is set.
asm(R"(
        .text
        .globl  dostest_watch_timer, dostest_watch_keyboard
        .globl  dostest_watch_multiplex, dostest_watch_idle
dostest_watch_timer:
        push    %ax
        push    %bx
        push    %cx
        pushw   %es
        cmpb    $1, %cs:watch_state
        je      2f
        ja      9f
        cmpb    $0xFF, %cs:watch_row
        je      9f
        mov     $0x40, %ax
        mov     %ax, %es
        mov     %es:0x4A, %ax
        mulb    %cs:watch_row
        shl     $1, %ax
        add     %es:0x4E, %ax
        mov     %ax, %bx
        mov     $0xB800, %ax
        mov     %ax, %es
        cmpb    $'H', %es:(%bx)
        jne     9f
        cmpb    $'i', %es:2(%bx)
        jne     9f
        cmpb    $'t', %es:4(%bx)
        jne     9f
        # The last letter of "Hit any key to return to system": the whole
        # prompt is there.
        cmpb    $'m', %es:60(%bx)
        jne     9f
        movb    $1, %cs:watch_state
        movw    $1, %cs:watch_tick
        jmp     9f
2:      incw    %cs:watch_tick
        mov     %cs:watch_tick, %ax
        movb    $0, %cs:watch_counting
        cmp     $2, %ax
        jb      3f
        cmp     %cs:watch_events + 2, %ax
        jae     3f
        movb    $1, %cs:watch_counting
3:      mov     $watch_events, %bx
4:      cmp     %cs:2(%bx), %ax
        jne     6f
        mov     %cs:(%bx), %cx
        push    %ax
        test    %cx, %cx
        jnz     5f
        # Ctrl+Break, as the keyboard interrupt of the BIOS takes it: the
        # type-ahead emptied, the break flag set, INT 1Bh, then the word 0.
        pushw   %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x1C, %ax
        mov     %ax, 0x1A
        orb     $0x80, 0x71
        popw    %ds
        int     $0x1B
5:      mov     $0x05, %ah
        int     $0x16
        pop     %ax
6:      add     $4, %bx
        cmp     $watch_events_end, %bx
        jb      4b
        cmp     %cs:watch_last_tick, %ax
        jb      9f
        movb    $2, %cs:watch_state
9:      popw    %es
        pop     %cx
        pop     %bx
        pop     %ax
        ljmpw   *%cs:watch_old_timer

dostest_watch_keyboard:
        cmp     $0x01, %ah
        je      1f
        cmp     $0x11, %ah
        jne     9f
1:      cmpb    $0, %cs:watch_state
        jne     2f
        cmpb    $0xFF, %cs:watch_row
        jne     9f
        movb    $1, %cs:watch_state
        movw    $0, %cs:watch_tick
        jmp     9f
2:      cmpb    $0, %cs:watch_counting
        je      9f
        incw    %cs:watch_peeks
        jnz     9f
        decw    %cs:watch_peeks
9:      ljmpw   *%cs:watch_old_keyboard

dostest_watch_multiplex:
        cmp     $0x1680, %ax
        jne     9f
        cmpb    $0, %cs:watch_counting
        je      1f
        incw    %cs:watch_slices
        jnz     1f
        decw    %cs:watch_slices
1:      cmpb    $0, %cs:watch_answer
        je      9f
        mov     $0, %al
        iretw
9:      ljmpw   *%cs:watch_old_multiplex

dostest_watch_idle:
        cmpb    $0, %cs:watch_counting
        je      9f
        incw    %cs:watch_idles
        jnz     9f
        decw    %cs:watch_idles
9:      ljmpw   *%cs:watch_old_idle

        .data
        .balign 2
        .globl  dostest_watch_mark, watch_row, watch_answer, watch_events
        .globl  watch_last_tick
        .globl  watch_old_timer, watch_old_keyboard, watch_old_multiplex
        .globl  watch_old_idle, watch_peeks, watch_slices, watch_idles
dostest_watch_mark:     .word 0x4157
        # Key word and tick of each event, the first one ending the count.
watch_events:           .word 0, 0, 0, 0, 0, 0
watch_events_end:
watch_last_tick:        .word 0
watch_tick:             .word 0
watch_peeks:            .word 0
watch_slices:           .word 0
watch_idles:            .word 0
watch_old_timer:        .word 0, 0
watch_old_keyboard:     .word 0, 0
watch_old_multiplex:    .word 0, 0
watch_old_idle:         .word 0, 0
watch_row:              .byte 0
watch_answer:           .byte 0
watch_state:            .byte 0
watch_counting:         .byte 0
        .text
)");

// Resident after Z: the ^C that MS-DOS holds after a Ctrl+Break, and who
// took it.
asm(R"(
        .text
        .globl  dostest_hold_break, dostest_hold_dos
dostest_hold_break:
        movb    $1, %cs:hold_held
        iretw
dostest_hold_dos:
        cmpb    $0, %cs:hold_held
        je      9f
        cmp     $0x06, %ah
        jne     1f
        cmp     $0xFF, %dl
        jne     9f
        movb    $0, %cs:hold_held
        movb    $1, %cs:hold_taken
        mov     $0x03, %al
        # A character is there: the zero flag clear in the flags that INT
        # pushed.
        push    %bp
        mov     %sp, %bp
        andw    $0xFFBF, 6(%bp)
        pop     %bp
        iretw
1:      cmp     $0x3F, %ah
        jne     2f
        test    %bx, %bx
        jne     9f
        jmp     3f
2:      cmp     $0x01, %ah
        je      3f
        cmp     $0x07, %ah
        jb      9f
        cmp     $0x0C, %ah
        ja      9f
        cmp     $0x09, %ah
        je      9f
3:      movb    $0, %cs:hold_held
        movb    $1, %cs:hold_seen_by_dos
9:      ljmpw   *%cs:hold_old_dos
        .data
        .balign 2
        .globl  dostest_hold_mark, hold_old_dos, hold_old_break
        .globl  hold_held, hold_taken, hold_seen_by_dos
dostest_hold_mark:      .word 0x485A
hold_old_dos:           .word 0, 0
hold_old_break:         .word 0, 0
hold_held:              .byte 0
hold_taken:             .byte 0
hold_seen_by_dos:       .byte 0
        .text
)");

// Resident while J runs a program: a handler of INT 21h that fails its
// opens and creates as J's values say, answers the extended error after
// them, and notes the current program segment prefix when the program ends.
asm(R"(
        .text
        .globl  dostest_inject_handler
dostest_inject_handler:
        cmp     $0x40, %ah
        jne     8f
        cmpw    $0, %cs:inject_write
        je      9f
        cmp     %cs:inject_write, %bx
        jne     9f
        push    %ax
        push    %di
        mov     %cs:inject_device, %di
        mov     $0x39, %ah              # disk, data area, a write; fail, retry, ignore allowed
        mov     $1, %al                 # drive B:
        int     $0x24
        mov     %al, %cs:inject_answer
        pop     %di
        pop     %ax
        mov     $0x53, %ax              # fail on INT 24h
        jmp     5f
8:      cmp     $0x3D, %ah
        jne     1f
        cmpw    $0, %cs:inject_open
        je      9f
        cmpb    $0xFF, %cs:inject_mode
        je      7f
        push    %ax
        and     $0x03, %al
        cmp     %cs:inject_mode, %al
        pop     %ax
        jne     9f
7:      cmpw    $0xFF, %cs:inject_device
        je      2f
        push    %ax
        push    %di
        mov     %cs:inject_device, %di
        mov     $0x38, %ah              # disk, data area; fail, retry, ignore allowed
        mov     $1, %al                 # drive B:
        int     $0x24
        mov     %al, %cs:inject_answer
        pop     %di
        pop     %ax
        mov     $0x53, %ax              # fail on INT 24h
        jmp     5f
2:      mov     %cs:inject_open, %ax
        jmp     5f
1:      cmp     $0x3C, %ah
        je      3f
        cmp     $0x5B, %ah
        jne     4f
3:      cmpw    $0, %cs:inject_create
        je      9f
        mov     %cs:inject_create, %ax
        # Back to the caller with the carry flag set in the flags that INT
        # pushed; the extended error is the one given.
5:      movb    $1, %cs:inject_failed
        push    %bp
        mov     %sp, %bp
        orw     $1, 6(%bp)
        pop     %bp
        iretw
4:      cmp     $0x3F, %ah
        jne     10f
        test    %bx, %bx
        jne     9f
        cmpw    $0, %cs:inject_read
        je      9f
        mov     %cs:inject_read, %ax
        jmp     5b
10:     cmp     $0x59, %ah
        jne     6f
        cmpb    $0, %cs:inject_failed
        je      9f
        cmpw    $0, %cs:inject_extended
        je      9f
        movb    $0, %cs:inject_failed
        mov     %cs:inject_extended, %ax
        mov     $0x0D05, %bx            # class media, action abort
        mov     $0x02, %ch              # locus a block device
        iretw
6:      cmp     $0x4C, %ah
        jne     9f
        cmpw    $0, %cs:inject_psp
        jne     9f
        push    %ax
        push    %bx
        mov     $0x62, %ah
        pushfw
        lcallw  *%cs:dostest_old_dos
        mov     %bx, %cs:inject_psp
        pop     %bx
        pop     %ax
9:      ljmpw   *%cs:dostest_old_dos
        .data
        .balign 2
        .globl  inject_open, inject_extended, inject_device, inject_create, inject_psp
        .globl  inject_read, inject_write, inject_answer, inject_mode
inject_open:            .word 0
inject_extended:        .word 0
inject_device:          .word 0xFF
inject_create:          .word 0
inject_psp:             .word 0
inject_read:            .word 0
inject_write:           .word 0
inject_failed:          .byte 0
inject_answer:          .byte 0xFF
inject_mode:            .byte 0xFF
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
    // Only the EGA and later keep the rows in the BIOS data area; they
    // answer function 12h, subfunction 10h, with BL changed.
    video_call(video_function::alternate_select, 0x0010);
    const bool ega = low_byte(block.bx) != 0x10;
    screen.rows = ega ? static_cast<uint8_t>(far_byte(0x40, 0x84) + 1) : 25;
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

void set_page(Arguments& arguments) {
    video_call(static_cast<uint16_t>(0x0500 | (arguments.hex() & 0xFF)));
}

void dump_pixels() {
    constexpr char pixels_name[] = "PIXELS.DAT";
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset(pixels_name));
    if (carry()) return;
    block = Registers{};
    block.ax = dos_function::write;
    block.bx = handle;
    block.cx = 64000;
    block.ds = 0xA000;
    interrupt(int_dos);
    dos_call(dos_function::close, handle);
}

void set_bios_byte(Arguments& arguments) {
    const uint16_t offset = arguments.hex();
    far_store_byte(0x40, offset, static_cast<uint8_t>(arguments.hex()));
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

// Points the vector at the handler, noting the old one in `old`.
void hook_vector(uint8_t number, void (*handler)(), uint16_t* old) {
    const uint16_t vector = static_cast<uint16_t>(number * 4);
    old[0] = far_word(0, vector);
    old[1] = far_word(0, static_cast<uint16_t>(vector + 2));
    dos_call(static_cast<uint16_t>(dos_function::set_vector | number), 0, 0,
             near_offset(reinterpret_cast<const void*>(handler)));
}

[[noreturn]] void keep_this_program() {
    const uint16_t paragraphs = static_cast<uint16_t>((near_offset(__bss_end) + 15) / 16 + 1);
    dos_call(dos_function::keep_resident, 0, 0, paragraphs);
    for (;;) {
    }
}

[[noreturn]] void watch(Arguments& arguments) {
    watch_row = static_cast<uint8_t>(arguments.hex());
    watch_answer = static_cast<uint8_t>(arguments.hex());
    for (uint8_t i = 0; i < 6 && arguments.more(); i += 2) {
        watch_events[i] = arguments.hex();
        watch_events[i + 1] = arguments.hex();
        if (watch_events[i + 1] > watch_last_tick) watch_last_tick = watch_events[i + 1];
    }
    hook_vector(0x16, dostest_watch_keyboard, watch_old_keyboard);
    hook_vector(0x2F, dostest_watch_multiplex, watch_old_multiplex);
    hook_vector(0x28, dostest_watch_idle, watch_old_idle);
    hook_vector(timer_vector_number, dostest_watch_timer, watch_old_timer);
    keep_this_program();
}

void put_hex(char* out, uint16_t value);

// IDLE.DAT, one line, values in hex: "peeks=PPPP slices=SSSS idles=IIII"
// and CR LF, as the resident A counted them; FFFF each without one.
void write_watch_report() {
    const uint16_t segment = far_word(0, timer_vector_number * 4 + 2);
    const bool found = far_word(segment, near_offset(&dostest_watch_mark)) == dostest_watch_mark;
    const auto count = [&](const uint16_t* counter) {
        return found ? far_word(segment, near_offset(counter)) : static_cast<uint16_t>(0xFFFF);
    };
    char line[] = "peeks=.... slices=.... idles=....\r\n";
    put_hex(line + 6, count(&watch_peeks));
    put_hex(line + 18, count(&watch_slices));
    put_hex(line + 29, count(&watch_idles));
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset("IDLE.DAT"));
    if (carry()) return;
    write_bytes(handle, line, sizeof line - 1);
    dos_call(dos_function::close, handle);
}

[[noreturn]] void hold_breaks() {
    hook_vector(0x1B, dostest_hold_break, hold_old_break);
    hook_vector(0x21, dostest_hold_dos, hold_old_dos);
    keep_this_program();
}

// HOLD.DAT, one line: "held=H taken=T dos=D bios=B" and CR LF: whether a
// ^C is still held, whether 06h took one, whether another console call met
// one (each 0 or 1, or "?" without a resident Z), and whether the BIOS
// break flag is set.
void write_hold_report() {
    const uint16_t segment = far_word(0, 0x1B * 4 + 2);
    const bool found = far_word(segment, near_offset(&dostest_hold_mark)) == dostest_hold_mark;
    const auto flag = [&](const uint8_t* value) {
        return found ? static_cast<char>('0' + far_byte(segment, near_offset(value))) : '?';
    };
    char line[] = "held=. taken=. dos=. bios=.\r\n";
    line[5] = flag(&hold_held);
    line[13] = flag(&hold_taken);
    line[19] = flag(&hold_seen_by_dos);
    line[26] = (far_byte(0x40, 0x71) & 0x80) != 0 ? '1' : '0';
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset("HOLD.DAT"));
    if (carry()) return;
    write_bytes(handle, line, sizeof line - 1);
    dos_call(dos_function::close, handle);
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

// Runs the program `name` with that command tail (its length, the text, CR;
// empty unless given); its return code, FFFFh when it could not be started.
uint16_t run_program(const char* name, const char* tail = empty_tail) {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    const ExecBlock exec{0, near_offset(tail), segment, first_fcb, segment, second_fcb, segment};
    block = versw::dos::Registers{};
    block.ax = dos_function::exec;
    block.bx = near_offset(&exec);
    block.dx = near_offset(name);
    interrupt(versw::dos::int_dos);
    return carry() ? 0xFFFF : low_byte(dos_call(dos_function::return_code));
}

[[noreturn]] void run_with_tail(Arguments& arguments) {
    char name[64];
    arguments.word(name, sizeof name);
    // One blank ends the name; the tail is what follows, as it stands.
    if (arguments.at < arguments.length) ++arguments.at;
    char tail[128];
    uint8_t length = 0;
    while (arguments.at < arguments.length && length < 126) {
        tail[1 + length++] = arguments.text[arguments.at++];
    }
    tail[0] = static_cast<char>(length);
    tail[1 + length] = '\r';
    dos_call(dos_function::resize_memory, own_paragraphs);
    const uint8_t code = low_byte(run_program(name, tail));
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

[[noreturn]] void run_with_handle_closed(Arguments& arguments) {
    const uint16_t handle = arguments.hex();
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    dos_call(dos_function::close, handle);
    const uint8_t code = low_byte(run_program(name));
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

[[noreturn]] void run_with_handles_taken(Arguments& arguments) {
    const uint16_t spare = arguments.hex();
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    constexpr char null_device[] = "NUL";
    uint16_t taken[256];
    uint16_t count = 0;
    for (;;) {
        const uint16_t handle = dos_call(dos_function::open | dos_function::open_read_write, 0, 0,
                                         near_offset(null_device));
        if (carry() || count == sizeof taken / sizeof taken[0]) break;
        taken[count++] = handle;
    }
    for (uint16_t i = 0; i < spare && count > 0; ++i) dos_call(dos_function::close, taken[--count]);
    const uint8_t code = low_byte(run_program(name));
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

// The guard covers all that a program in the hole could reach with offsets
// of its segment.
constexpr uint16_t guard_paragraphs = 0x1000;
constexpr uint8_t hole_fill = 0xA5;
constexpr uint8_t guard_fill = 0x5A;
constexpr uint8_t dos_vector_number = 0x21;
constexpr uint16_t paragraph = 16;
constexpr char hole_report_name[] = "HOLE.DAT";

// A block of that many paragraphs, 0 when DOS has none.
uint16_t allocate(uint16_t paragraphs) {
    const uint16_t segment = dos_call(dos_function::allocate_memory, paragraphs);
    return carry() ? 0 : segment;
}

uint16_t largest_free_block() {
    dos_call(dos_function::allocate_memory, 0xFFFF);
    return block.bx;
}

void release(uint16_t segment) {
    block = versw::dos::Registers{};
    block.ax = dos_function::free_memory;
    block.es = segment;
    interrupt(versw::dos::int_dos);
}

void fill(uint16_t segment, uint16_t paragraphs, uint8_t value) {
    for (uint16_t p = 0; p < paragraphs; ++p) {
        for (uint16_t i = 0; i < paragraph; ++i) {
            far_store_byte(static_cast<uint16_t>(segment + p), i, value);
        }
    }
}

// The first and the last byte (offsets from `segment`) that no longer
// hold `value`; first > last when all do.
struct Changed {
    uint16_t first;
    uint16_t last;
};

Changed changed_bytes(uint16_t segment, uint16_t paragraphs, uint8_t value) {
    Changed changed{0xFFFF, 0};
    for (uint16_t p = 0; p < paragraphs; ++p) {
        for (uint16_t i = 0; i < paragraph; ++i) {
            if (far_byte(static_cast<uint16_t>(segment + p), i) == value) continue;
            const uint16_t at = static_cast<uint16_t>(p * paragraph + i);
            if (changed.first == 0xFFFF) changed.first = at;
            changed.last = at;
        }
    }
    return changed;
}

// The header (memory control block) in the paragraph below a block.
struct BlockHeader {
    uint8_t bytes[paragraph];
};

BlockHeader header_of(uint16_t segment) {
    BlockHeader header;
    for (uint16_t i = 0; i < paragraph; ++i) {
        header.bytes[i] = far_byte(static_cast<uint16_t>(segment - 1), i);
    }
    return header;
}

bool same_header(const BlockHeader& a, const BlockHeader& b) {
    for (uint16_t i = 0; i < paragraph; ++i) {
        if (a.bytes[i] != b.bytes[i]) return false;
    }
    return true;
}

// Walks the chain of block headers from DOS's first one to the last ('Z'):
// true when every header on the way is one ('M' or 'Z'), each block ends
// where the next header is, and the chain passes the blocks `a` and `b`.
bool chain_whole(uint16_t a, uint16_t b) {
    dos_call(dos_function::list_of_lists);
    uint16_t header = far_word(block.es, static_cast<uint16_t>(block.bx - 2));
    bool passed_a = false;
    bool passed_b = false;
    for (uint16_t steps = 0; steps < 0x1000; ++steps) {
        const uint8_t type = far_byte(header, 0);
        if (type != 'M' && type != 'Z') return false;
        passed_a = passed_a || header + 1 == a;
        passed_b = passed_b || header + 1 == b;
        if (type == 'Z') return passed_a && passed_b;
        const uint16_t next = static_cast<uint16_t>(header + far_word(header, 3) + 1);
        if (next <= header) return false;
        header = next;
    }
    return false;
}

// Bytes of the stack room at the top of the block that the program resized
// itself to, from its top down to the deepest byte the run changed; 0
// without a resize.
uint16_t stack_used() {
    const uint16_t room = near_offset(versw_stack_size);
    if (dostest_resized_to == 0 || dostest_resized_to >= 0x1000) return 0;
    const uint16_t top = static_cast<uint16_t>(dostest_resized_to * paragraph);
    if (top < room) return 0;
    for (uint16_t at = static_cast<uint16_t>(top - room); at < top; ++at) {
        if (far_byte(dostest_resized_block, at) != hole_fill)
            return static_cast<uint16_t>(top - at);
    }
    return 0;
}

void put_hex(char* out, uint16_t value) {
    constexpr char hex_digits[] = "0123456789ABCDEF";
    for (uint8_t i = 4; i-- > 0;) {
        out[i] = hex_digits[value & 0xF];
        value = static_cast<uint16_t>(value >> 4);
    }
}

// HOLE.DAT, one line, values in hex:
// "code=CCCC guard=FFFF-LLLL headers=H chain=K kept=PPPP stack=SSSS" and
// CR LF: the program's return code (FFFF: not started); the first and the
// last byte of the guard block's data that changed (FFFF-0000: none);
// whether the headers of the guard block and of the block above it are as
// they were (1) or not (0); whether the chain of headers is whole; the
// paragraphs the program resized its block to (0: no resize) and the bytes
// of stack it used.
void write_hole_report(uint16_t code, Changed guard, bool headers, bool chain) {
    char line[] = "code=.... guard=....-.... headers=. chain=. kept=.... stack=....\r\n";
    put_hex(line + 5, code);
    put_hex(line + 16, guard.first);
    put_hex(line + 21, guard.last);
    line[34] = headers ? '1' : '0';
    line[42] = chain ? '1' : '0';
    put_hex(line + 49, dostest_resized_to);
    put_hex(line + 60, stack_used());
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset(hole_report_name));
    if (carry()) return;
    write_bytes(handle, line, sizeof line - 1);
    dos_call(dos_function::close, handle);
}

void set_dos_vector(uint16_t segment, uint16_t offset) {
    block = versw::dos::Registers{};
    block.ax = static_cast<uint16_t>(dos_function::set_vector | dos_vector_number);
    block.dx = offset;
    block.ds = segment;
    interrupt(versw::dos::int_dos);
}

// Runs the program `name` as run_program does, with `handler` in front of
// DOS (INT 21h) meanwhile; the handler goes on to DOS through
// dostest_old_dos.
uint16_t run_under_dos_handler(const char* name, void (*handler)()) {
    constexpr uint16_t dos_vector = dos_vector_number * 4;
    dostest_old_dos[0] = far_word(0, dos_vector);
    dostest_old_dos[1] = far_word(0, dos_vector + 2);
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    set_dos_vector(segment, near_offset(reinterpret_cast<const void*>(handler)));
    const uint16_t code = run_program(name);
    set_dos_vector(dostest_old_dos[1], dostest_old_dos[0]);
    return code;
}

[[noreturn]] void run_with_faults(Arguments& arguments) {
    const char fault = arguments.letter();
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    dostest_fault = static_cast<uint8_t>(fault);
    const uint8_t code = low_byte(run_under_dos_handler(name, &dostest_fault_handler));
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

[[noreturn]] void run_with_trace(Arguments& arguments) {
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    const uint8_t code = low_byte(run_under_dos_handler(name, &dostest_trace_handler));
    constexpr char calls_name[] = "CALLS.DAT";
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset(calls_name));
    if (!carry()) {
        write_bytes(handle, trace_calls, trace_count);
        dos_call(dos_function::close, handle);
    }
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

[[noreturn]] void run_with_injected_failures(Arguments& arguments) {
    inject_open = arguments.hex();
    inject_extended = arguments.hex();
    inject_device = arguments.hex();
    inject_create = arguments.hex();
    inject_read = arguments.hex();
    inject_write = arguments.hex();
    inject_mode = static_cast<uint8_t>(arguments.hex());
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    const uint8_t code = low_byte(run_under_dos_handler(name, &dostest_inject_handler));
    char line[] = "psp=.... answer=....\r\n";
    put_hex(line + 4, inject_psp);
    put_hex(line + 16, inject_answer);
    const uint16_t handle = dos_call(dos_function::create, 0, 0, near_offset("PSP.DAT"));
    if (!carry()) {
        write_bytes(handle, line, sizeof line - 1);
        dos_call(dos_function::close, handle);
    }
    dos_call(static_cast<uint16_t>(dos_function::exit | code));
    for (;;) {
    }
}

[[noreturn]] void run_in_hole(Arguments& arguments) {
    const uint16_t hole_paragraphs = arguments.hex();
    char name[64];
    arguments.word(name, sizeof name);
    dos_call(dos_function::resize_memory, own_paragraphs);
    // The hole lies right above this program, the guard right above the
    // hole, and the rest of memory is taken, so that DOS has only the hole
    // for the program and its copy of the environment.
    const uint16_t hole = allocate(hole_paragraphs);
    const uint16_t guard = allocate(guard_paragraphs);
    const uint16_t rest = allocate(largest_free_block());
    if (hole == 0 || guard == 0 || rest == 0) dos_call(dos_function::exit | 3);
    fill(hole, hole_paragraphs, hole_fill);
    fill(guard, guard_paragraphs, guard_fill);
    const BlockHeader guard_header = header_of(guard);
    const BlockHeader rest_header = header_of(rest);
    release(hole);

    dostest_stack_fill = hole_fill;
    const uint16_t code = run_under_dos_handler(name, &dostest_dos_handler);

    const bool headers =
        same_header(header_of(guard), guard_header) && same_header(header_of(rest), rest_header);
    const bool chain = chain_whole(guard, rest);
    write_hole_report(code, changed_bytes(guard, guard_paragraphs, guard_fill), headers, chain);
    if (chain) {
        release(guard);
        release(rest);
    }
    dos_call(dos_function::exit);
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
        case 'O':
            run_with_handles_taken(arguments);
        case 'E':
            run_with_tail(arguments);
        case 'Q':
            run_with_trace(arguments);
        case 'H':
            run_in_hole(arguments);
        case 'I':
            run_with_faults(arguments);
        case 'J':
            run_with_injected_failures(arguments);
        case 'A':
            watch(arguments);
        case 'N':
            write_watch_report();
            break;
        case 'Z':
            hold_breaks();
        case 'Y':
            write_hold_report();
            break;
        case 'P':
            set_page(arguments);
            break;
        case 'G':
            set_bios_byte(arguments);
            break;
        case 'L':
            dump_pixels();
            break;
        default:
            dos_call(dos_function::exit | 2);
    }
    dos_call(dos_function::exit);
    for (;;) {
    }
}
