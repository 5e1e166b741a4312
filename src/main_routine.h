// The main routine of module VERSW: the whole of the program's own logic.
#ifndef VERSW_MAIN_ROUTINE_H
#define VERSW_MAIN_ROUTINE_H

namespace versw {

// Blank-padded to 8 characters, as the error report prints it.
constexpr char module_name[] = "VERSW   ";

[[noreturn]] void main_routine();

}  // namespace versw

#endif
