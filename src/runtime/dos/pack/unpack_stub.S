// The start of a packed .COM program: moves the whole file above the room
// that the unpacked image needs, unpacks the image to offset 100h from there
// and starts it. Plain 8086 code: it runs before the image's own start-up
// code has checked the processor.
//
// The packed data is LZSS: a flag byte for each 8 items, lowest bit first;
// a set bit is one literal byte, a clear bit a match of two bytes, low byte
// first: bits 0-11 the distance back minus 1, bits 12-15 the length minus 3.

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
        mov     unpacked_size, %bp
        add     $0x100, %bp             // BP: end of the unpacked image
        mov     file_size, %cx
        // Memory that DOS gave: paragraphs from here to the segment at
        // PSP:0002, at most the whole 64 KiB segment.
        mov     0x0002, %ax
        mov     %cs, %dx
        sub     %dx, %ax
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
.Lflags:
        lodsb
        mov     %al, %bl
        mov     $8, %bh
.Litem:
        cmp     %bp, %di
        jae     .Ldone
        shr     $1, %bl
        jnc     .Lmatch
        movsb
        jmp     .Lnext
.Lmatch:
        lodsw
        mov     %ah, %dl
        and     $0x0F, %ah
        inc     %ax                     // AX: distance back
        mov     $4, %cl
        shr     %cl, %dl
        mov     %dl, %cl
        xor     %ch, %ch
        add     $3, %cx                 // CX: length
        push    %si
        mov     %di, %si
        sub     %ax, %si
        rep movsb
        pop     %si
.Lnext:
        dec     %bh
        jnz     .Litem
        jmp     .Lflags
.Ldone:
        mov     $0x100, %ax
        jmp     *%ax

.Lno_memory:
        mov     $no_memory_text, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x30, %ah
        int     $0x21
        cmp     $2, %al
        jb      .Lold_dos_exit
        mov     $0x4C01, %ax
        int     $0x21
.Lold_dos_exit:
        int     $0x20

no_memory_text:
        .ascii  "\r\nOut of memory\r\n$"
.Lpacked:
        .section .note.GNU-stack, "", @progbits
