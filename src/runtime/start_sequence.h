// Where every host's entry point hands over to the core.
#ifndef VERSW_RUNTIME_START_SEQUENCE_H
#define VERSW_RUNTIME_START_SEQUENCE_H

namespace versw {

// The start sequence: checks the system, arranges the device failures and
// the console, then invokes the main routine; never returns.
[[noreturn]] void start_sequence();

}  // namespace versw

#endif
