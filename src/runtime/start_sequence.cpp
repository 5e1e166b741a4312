#include "runtime/start_sequence.h"

#include "main_routine.h"
#include "map_header.h"
#include "runtime/catalogue.h"
#include "runtime/console.h"
#include "runtime/host.h"
#include "runtime/program_end.h"

namespace versw {

[[noreturn]] void start_sequence(Request request) {
    reset_end_state();
    const uint16_t refusal = host::system_refusal();
    if (refusal != 0) startup_failure(refusal);
    // The answer's output, too, may go to a device that fails: it loses its
    // bytes instead of asking.
    host::arrange_device_failures();
    if (request != Request::run) answer_request(request);
    if (!host::reserve_string_memory()) startup_failure(message::out_of_memory);
    console_start();
    reset_open_files();
    main_routine();
}

}  // namespace versw
