// Where the start-up code hands over to C++: the closed standard handles are
// taken up first, and the start sequence does the rest.
#include "dos_system.h"
#include "runtime/start_sequence.h"

extern "C" [[noreturn]] void versw_dos_entry() {
    versw::dos::take_up_closed_handles();
    versw::start_sequence();
}
