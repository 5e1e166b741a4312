// The start of a packed .COM program: moves the whole file above the room
// that the unpacked image needs, unpacks the image to offset 100h from there
// and starts it. Plain 8086 code: it runs before the image's own start-up
// code has checked the processor.
//
// The packed data mixes bytes and bits; the bits come in bytes of their
// own, highest bit first, each placed where the unpacker runs out of bits.
// Each item starts with a bit: 1, a literal byte follows; 0, a match: its
// length minus 1 and the distance back minus 1, shifted right by 8, plus 1,
// as interleaved Elias gamma codes (0 and a bit, for every bit of the value
// below its highest one, then 1), then the low 8 bits of the distance back
// minus 1 as a byte.

#include "../block_top.inc"
#include "../startup_failure_exit.inc"

        .code16
        .text
        .globl  _start
_start:
        jmp     .Lbegin
        // Filled in by the packer.
unpacked_size:  .word 0         // bytes of the image
file_size:      .word 0         // bytes of this file: stub and packed data
.Lbegin:
        cld
        // The stack goes to the top of the block before the first push;
        // the moved copy and some stack must fit below it.
        stack_to_block_top
        mov     unpacked_size, %bp
        add     $0x100, %bp             // BP: end of the unpacked image
        mov     file_size, %cx
        cmp     $0x1000, %ax
        jae     .Lroom
        mov     %bp, %bx
        add     %cx, %bx                // end of the moved copy
        jc      .Lno_memory
        add     $0x100 + 15, %bx        // and some stack above it
        jc      .Lno_memory
        push    %cx
        mov     $4, %cl
        shr     %cl, %bx
        pop     %cx
        cmp     %bx, %ax
        jb      .Lno_memory
.Lroom:
        // Copy the file, from its end down, to BP onwards.
        mov     %cx, %si
        add     $0x100 - 1, %si
        mov     %bp, %di
        add     %cx, %di
        dec     %di
        std
        rep movsb
        cld
        // Continue in the copy: the code below uses relative jumps only.
        mov     %bp, %si
        add     $.Lpacked - 0x100, %si
        mov     $0x100, %di
        mov     %bp, %ax
        add     $.Lunpack - 0x100, %ax
        jmp     *%ax

.Lunpack:
        mov     $0x80, %dl              // bit buffer: empty
.Litem:
        cmp     %bp, %di
        jae     .Ldone
        call    .Lbit
        jnc     .Lmatch
        movsb
        jmp     .Litem
.Lmatch:
        call    .Lgamma
        inc     %cx
        push    %cx                     // length
        call    .Lgamma
        dec     %cx
        mov     %cl, %ch
        lodsb
        mov     %al, %cl
        inc     %cx                     // CX: distance back
        mov     %di, %ax
        sub     %cx, %ax
        pop     %cx
        push    %si
        mov     %ax, %si
        rep movsb
        pop     %si
        jmp     .Litem
.Ldone:
        mov     $0x100, %ax
        jmp     *%ax

// CX = an interleaved Elias gamma code from the bits.
.Lgamma:
        mov     $1, %cx
1:      call    .Lbit
        jc      2f
        call    .Lbit
        rcl     $1, %cx
        jmp     1b
2:      ret

// CF = the next bit. DL holds the bits left with a 1 below them; when only
// that 1 is left, the next byte is loaded.
.Lbit:
        add     %dl, %dl
        jnz     1f
        mov     (%si), %dl
        inc     %si
        adc     %dl, %dl
1:      ret

.Lno_memory:
        mov     $no_memory_text, %dx
        startup_failure_exit

no_memory_text:
        .ascii  "\r\nOut of memory\r\n$"
.Lpacked:
        .section .note.GNU-stack, "", @progbits
