// Where the start-up code hands over to C++: the closed standard handles are
// taken up first, the command tail of the segment prefix goes to the core,
// and the start sequence does the rest.
#include "command_line.h"
#include "runtime/dos/dos_system.h"
#include "runtime/start_sequence.h"

// The command tail: its length, then the text, ended by a CR.
extern "C" const uint8_t versw_command_tail[128];

extern "C" [[noreturn]] void versw_dos_entry() {
    versw::dos::take_up_closed_handles();
    versw::CommandLine command_line;
    const uint8_t length = versw_command_tail[0] < 127 ? versw_command_tail[0] : 127;
    for (uint8_t i = 0; i < length; ++i) command_line.take(versw_command_tail[1 + i]);
    versw::start_sequence(command_line.request());
}
