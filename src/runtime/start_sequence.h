// Where every host's entry point hands over to the core.
#ifndef VERSW_RUNTIME_START_SEQUENCE_H
#define VERSW_RUNTIME_START_SEQUENCE_H

#include "command_line.h"

namespace versw {

// The start sequence: checks the system and arranges the device failures;
// answers a request for the usage or the version and ends; else arranges
// the console, then invokes the main routine. Never returns.
[[noreturn]] void start_sequence(Request request = Request::run);

}  // namespace versw

#endif
