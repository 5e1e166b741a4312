// Start-up code of a tiny-model DOS program (.COM): CS = DS = ES = SS = the
// program segment prefix, code from offset 100h. The C++ code is 32-bit code
// run in real mode (gcc -m16), so it needs a 386; everything before the
// processor check is plain 8086 code. The interrupt callers of the C++ code
// are in int_callers.S, the critical-error handler in critical_error.S.
//
// The stack lies inside the program's own memory block from the first
// instruction on. Where the block holds the image, the data and the whole
// stack, it shrinks to just that (the stack at its new top) and the rest is
// DOS's again; with room for the data and the smallest stack only, the C++
// start sequence ends with "Out of memory"; with less, the code below does.

#include "block_top.inc"
#include "startup_failure_exit.inc"

        .code16
        .section .startup, "ax"
        .equ    DOS_RESIZE_MEMORY, 0x4A     // ES: the block, BX: paragraphs

        .globl  _start
_start:
        cld
        stack_to_block_top
        mov     %ax, %bx                // BX: paragraphs of the block
        // An 8086 or 80186 keeps flag bits 12 to 15 set; an 80286 in real
        // mode keeps them clear. Only a 386 or later lets them change.
        pushf
        pop     %ax
        mov     %ax, %cx
        and     $0x0FFF, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      .Lold_processor
        mov     %cx, %ax
        or      $0x7000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %cx
        popf
        test    $0x7000, %ax
        jz      .Lold_processor

        // 386 or later from here on.
        movzwl  %sp, %esp
        xor     %ebp, %ebp

        // Not even room for the zeroed data and the smallest stack: no C++
        // code can run at all.
        movzwl  %bx, %eax
        shl     $4, %eax
        cmp     $__minimum_top, %eax
        jb      .Lno_memory
        cmp     $__wanted_top, %eax
        setae   versw_dos_memory_ok_early
        jb      .Lkeep_block
        // The block shrinks to the image, the data and the stack, and the
        // rest is free for DOS again. The stack moves to its new top before
        // the call: DOS writes the header of the freed rest right above the
        // new top, where the old stack's top may be, while the call's frame
        // is on the stack. Where the block stays, so does the old stack.
        mov     %sp, %dx
        mov     $__kept_stack_top, %sp
        mov     $__wanted_paragraphs, %bx
        mov     $DOS_RESIZE_MEMORY, %ah
        int     $0x21
        jnc     .Lkeep_block
        mov     %dx, %sp
.Lkeep_block:

        // Zero the uninitialised data; the flag above lives in .data.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

        calll   versw_dos_entry
        // versw_dos_entry never returns.

.Lold_processor:
        mov     $old_processor_text, %dx
        jmp     .Lfail
.Lno_memory:
        mov     $no_memory_text, %dx
.Lfail:
        startup_failure_exit

// Texts of the failures that come before any C++ code can run, in the
// start-up failure form (CR LF, text, CR LF), for DOS function 09h.
old_processor_text:
        .ascii  "\r\nRequires an 80386 or later processor\r\n$"
no_memory_text:
        .ascii  "\r\nOut of memory\r\n$"

        .section .note.GNU-stack, "", @progbits

        .data
        .globl  versw_dos_memory_ok_early
versw_dos_memory_ok_early:
        .byte   0
