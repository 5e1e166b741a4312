// Start-up code of a tiny-model DOS program (.COM): CS = DS = ES = SS = the
// program segment prefix, code from offset 100h. The C++ code is 32-bit code
// run in real mode (gcc -m16), so it needs a 386; everything before the
// processor check is plain 8086 code.
//
// Also here: the interrupt callers that the C++ code uses for DOS and BIOS
// services, and the critical-error (INT 24h) handler.

#include "startup_failure_exit.inc"

        .code16
        .section .startup, "ax"
        .globl  _start
_start:
        cld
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

        // The memory that DOS gave the program: from the PSP to the
        // segment at PSP:0002, at most the whole 64 KiB segment.
        mov     0x0002, %ax
        mov     %cs, %dx
        sub     %dx, %ax
        cmp     $0x1000, %ax
        jae     .Lwhole_segment
        movzwl  %ax, %eax
        shl     $4, %eax
        jmp     .Lhave_top
.Lwhole_segment:
        mov     $0x10000, %eax
.Lhave_top:
        // Not even room for the zeroed data and the smallest stack: no C++
        // code can run at all.
        cmp     $__minimum_top, %eax
        jb      .Lno_memory
        cmp     $__wanted_top, %eax
        setae   versw_dos_memory_ok_early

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

// void versw_int_call(uint8_t number, DosRegisters* registers), regparm(3):
// AL = interrupt number, EDX = registers. Loads AX, BX, CX, DX, SI, DI from
// the block, and DS and ES where the block gives them (0: the program's own),
// calls the interrupt's handler as INT would, and stores the six registers,
// the flags and ES back. Preserves every register and segment register.
        .text
        .globl  versw_int_call
versw_int_call:
        pushal
        push    %ds
        push    %es
        push    %dx                     // the register block, for after the call
        // Fetch the handler's address from the vector table.
        xor     %bx, %bx
        mov     %bx, %es
        mov     %al, %bl
        shl     $2, %bx
        mov     %es:(%bx), %ax
        mov     %ax, %cs:int_target
        mov     %es:2(%bx), %ax
        mov     %ax, %cs:int_target + 2
        push    %ds
        pop     %es
        mov     %dx, %bp
        mov     0(%bp), %ax
        mov     2(%bp), %bx
        mov     4(%bp), %cx
        mov     6(%bp), %dx
        mov     8(%bp), %si
        mov     10(%bp), %di
        cmpw    $0, 16(%bp)             // ES and DS of the block, where given
        je      1f
        mov     16(%bp), %es
1:      cmpw    $0, 14(%bp)
        je      2f
        mov     14(%bp), %ds
2:      pushf                           // as INT does: flags, then IF clear
        cli
        lcall   *%cs:int_target
        pushf
        push    %bp
        mov     %sp, %bp
        mov     4(%bp), %bp             // the register block again
        mov     %ax, 0(%bp)
        mov     %bx, 2(%bp)
        mov     %cx, 4(%bp)
        mov     %dx, 6(%bp)
        mov     %si, 8(%bp)
        mov     %di, 10(%bp)
        mov     %es, 16(%bp)
        pop     %ax                     // BP after the call: not kept
        popw    12(%bp)                 // the flags
        pop     %ax                     // the register block
        pop     %es
        pop     %ds
        popal
        retl

// uint16_t versw_dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx),
// and versw_video and versw_keyboard alike for INT 10h and 16h, regparm(3):
// AX in EAX, BX in EDX, CX in ECX, DX on the stack. Fill the register block
// versw_registers with them (the rest 0), issue the interrupt and return AX.
        .globl  versw_dos, versw_video, versw_keyboard
versw_dos:
        movb    $0x21, interrupt_number
        jmp     .Lfill_and_call
versw_video:
        movb    $0x10, interrupt_number
        jmp     .Lfill_and_call
versw_keyboard:
        movb    $0x16, interrupt_number
.Lfill_and_call:
        mov     %ax, versw_registers
        mov     %dx, versw_registers + 2
        mov     %cx, versw_registers + 4
        mov     4(%esp), %ax
        mov     %ax, versw_registers + 6
        xor     %ax, %ax
        mov     %ax, versw_registers + 8
        mov     %ax, versw_registers + 10
        mov     %ax, versw_registers + 14
        mov     %ax, versw_registers + 16
        mov     interrupt_number, %al
        mov     $versw_registers, %edx
        calll   versw_int_call
        movzwl  versw_registers, %eax
        retl

// Critical-error handler. Records the device's error code (low byte of DI)
// plus one in versw_dos_critical_code, then answers "fail" where DOS allows
// it (DOS 3.1 and later) or "ignore" where it does not; the caller checks
// the recorded code after each file call either way.
        .globl  versw_critical_error_handler
versw_critical_error_handler:
        push    %ax
        mov     %di, %ax
        inc     %al
        jnz     1f
        dec     %al                     // keep code FFh distinct from "none"
1:      mov     %al, %cs:versw_dos_critical_code
        pop     %ax
        mov     $0, %al                 // ignore
        testb   $0x01, %cs:versw_dos_can_fail
        jz      2f
        test    $0x08, %ah              // fail allowed?
        jz      3f
        mov     $3, %al                 // fail
        iret
3:      test    $0x20, %ah              // ignore allowed?
        jnz     2f
        mov     $3, %al                 // neither: fail all the same
2:      iret

        .section .note.GNU-stack, "", @progbits

        .data
        .globl  versw_dos_memory_ok_early
versw_dos_memory_ok_early:
        .byte   0
        .globl  versw_dos_critical_code
versw_dos_critical_code:
        .byte   0
        .globl  versw_dos_can_fail
versw_dos_can_fail:
        .byte   0
        .balign 2
int_target:
        .word   0, 0
interrupt_number:
        .byte   0

        .bss
        .balign 2
        .globl  versw_registers
versw_registers:
        .skip   18
