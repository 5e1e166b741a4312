// The error location of the hosts whose code lies in one flat address space
// (Linux, Windows).
#include "runtime/host.h"

namespace versw {
namespace host {

// The base is the 64 KiB page that holds the main routine in this run; the
// offset counts from the routine's first byte, so that it is the same in
// every run of one build.
CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start) {
    return CodeLocation{static_cast<uint16_t>(routine_start >> 16),
                        static_cast<uint16_t>(return_address - routine_start)};
}

}  // namespace host
}  // namespace versw
