// unibilium's header declares C functions without saying so to C++.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_UNIBILIUM_C_H
#define VERSW_RUNTIME_POSIX_TERMINAL_UNIBILIUM_C_H

extern "C" {
#include <unibilium.h>
}

#endif
