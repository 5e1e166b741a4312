/* Tiny-model DOS program: one flat image loaded at offset 100h of its
   segment, code first, then constants and data; the uninitialised data and
   the stack follow the image in memory. The link makes an ELF file (so that
   unused sections can be dropped); objcopy turns it into the flat image. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x1000;      /* what the program wants above its data */
MINIMUM_STACK = 0x200;    /* enough to report a start-up failure */
versw_stack_size = STACK_SIZE;

/* The command line in the program segment prefix: length byte, then text. */
versw_command_tail = 0x80;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        *(.data .data.*)
    }
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    __minimum_top = __bss_end + MINIMUM_STACK;
    __wanted_top = __bss_end + STACK_SIZE;
    /* The block that the program keeps: the segment prefix, the image, the
       data and the stack. */
    __wanted_paragraphs = (__wanted_top + 15) / 16;
    __kept_stack_top = (__wanted_paragraphs * 16) & 0xFFFF;

    /* Constructors would need code that runs them: the program has none. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported")

    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.debug*)
        *(.fini_array*) *(.dtors*)
    }
}
ASSERT(__wanted_top <= 0x10000, "the program does not fit into its segment")
