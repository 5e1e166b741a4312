// The interrupt callers that the C++ code uses for DOS and BIOS services
// (int_call.h): one register block, whose layout register_block.h gives.

#include "register_block.h"

        .code16

// void versw_int_call(uint8_t number, Registers* registers), regparm(3):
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
        mov     REGISTERS_AX(%bp), %ax
        mov     REGISTERS_BX(%bp), %bx
        mov     REGISTERS_CX(%bp), %cx
        mov     REGISTERS_DX(%bp), %dx
        mov     REGISTERS_SI(%bp), %si
        mov     REGISTERS_DI(%bp), %di
        // ES and DS of the block, where given.
        cmpw    $0, REGISTERS_ES(%bp)
        je      1f
        mov     REGISTERS_ES(%bp), %es
1:      cmpw    $0, REGISTERS_DS(%bp)
        je      2f
        mov     REGISTERS_DS(%bp), %ds
2:      pushf                           // as INT does: flags, then IF clear
        cli
        lcall   *%cs:int_target
        pushf
        push    %bp
        mov     %sp, %bp
        mov     4(%bp), %bp             // the register block again, above BP and the flags
        mov     %ax, REGISTERS_AX(%bp)
        mov     %bx, REGISTERS_BX(%bp)
        mov     %cx, REGISTERS_CX(%bp)
        mov     %dx, REGISTERS_DX(%bp)
        mov     %si, REGISTERS_SI(%bp)
        mov     %di, REGISTERS_DI(%bp)
        mov     %es, REGISTERS_ES(%bp)
        pop     %ax                     // BP after the call: not kept
        popw    REGISTERS_FLAGS(%bp)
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
        mov     %ax, versw_registers + REGISTERS_AX
        mov     %dx, versw_registers + REGISTERS_BX
        mov     %cx, versw_registers + REGISTERS_CX
        mov     4(%esp), %ax
        mov     %ax, versw_registers + REGISTERS_DX
        xor     %ax, %ax
        mov     %ax, versw_registers + REGISTERS_SI
        mov     %ax, versw_registers + REGISTERS_DI
        mov     %ax, versw_registers + REGISTERS_DS
        mov     %ax, versw_registers + REGISTERS_ES
        mov     interrupt_number, %al
        mov     $versw_registers, %edx
        calll   versw_int_call
        movzwl  versw_registers + REGISTERS_AX, %eax
        retl

        .section .note.GNU-stack, "", @progbits

        .data
        .balign 2
int_target:
        .word   0, 0
interrupt_number:
        .byte   0

        .bss
        .balign 2
        .globl  versw_registers
versw_registers:
        .skip   REGISTERS_SIZE
