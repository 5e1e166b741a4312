// The Linux program: the start sequence does everything.
#include "runtime/posix/posix_start.h"
#include "runtime/start_sequence.h"

int main() {
    versw::posix::prepare_process();
    versw::start_sequence();
}
