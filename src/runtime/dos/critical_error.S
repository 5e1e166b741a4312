// The critical-error (INT 24h) handler of the DOS host, which
// dos_process.cpp installs. Records the device's error code (low byte of DI)
// plus one in versw_dos_critical_code, then answers "fail" where DOS allows
// it (DOS 3.1 and later) or "ignore" where it does not; the caller checks
// the recorded code after each file call either way.

        .code16
        .text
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
        .globl  versw_dos_critical_code
versw_dos_critical_code:
        .byte   0
        .globl  versw_dos_can_fail
versw_dos_can_fail:
        .byte   0
