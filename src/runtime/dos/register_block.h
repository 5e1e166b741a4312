/* The layout of the register block, struct Registers in int_call.h, for the
   interrupt callers in int_callers.S; int_call.h checks it against the
   struct. */
#ifndef VERSW_RUNTIME_DOS_REGISTER_BLOCK_H
#define VERSW_RUNTIME_DOS_REGISTER_BLOCK_H

#define REGISTERS_AX 0
#define REGISTERS_BX 2
#define REGISTERS_CX 4
#define REGISTERS_DX 6
#define REGISTERS_SI 8
#define REGISTERS_DI 10
#define REGISTERS_FLAGS 12
#define REGISTERS_DS 14
#define REGISTERS_ES 16
#define REGISTERS_SIZE 18

#endif
