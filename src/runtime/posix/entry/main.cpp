// The Linux program: the arguments go to the core joined by blanks, and the
// start sequence does everything.
#include "command_line.h"
#include "runtime/posix/process/process.h"
#include "runtime/start_sequence.h"

int main(int argc, char** argv) {
    versw::posix::prepare_process();
    versw::CommandLine command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line.take(' ');
        for (const char* byte = argv[i]; *byte != '\0'; ++byte) {
            command_line.take(static_cast<uint8_t>(*byte));
        }
    }
    versw::start_sequence(command_line.request());
}
