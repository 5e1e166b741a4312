// Where the start-up code hands over to C++: the start sequence does the rest.
#include "runtime/program_end.h"

extern "C" [[noreturn]] void versw_dos_entry() {
    versw::start_sequence();
}
