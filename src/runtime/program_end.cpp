#include "runtime/program_end.h"

#include "main_routine.h"
#include "map_header.h"
#include "runtime/catalogue.h"
#include "runtime/console.h"
#include "runtime/error_report.h"
#include "runtime/host.h"

namespace versw {
namespace {

uint16_t current_error;
const void* call_site;

host::CodeLocation failing_location() {
    if (call_site == nullptr) return host::CodeLocation{0, 0};
    return host::code_location(reinterpret_cast<uintptr_t>(call_site),
                               reinterpret_cast<uintptr_t>(&main_routine));
}

void write_text(Text text) {
    console_write_bytes(reinterpret_cast<const uint8_t*>(text.bytes), text.length);
}

// Shown after an error when a person sits at the console.
void return_prompt() {
    console_write_bytes(line_end, sizeof line_end);
    write_text(fixed_text(message::hit_any_key));
    host::pause_briefly();
    host::keyboard_discard();
    host::keyboard_wait_key();
    console_write_bytes(line_end, sizeof line_end);
}

bool prompt_wanted() {
    const ConsoleState& console = console_state();
    return current_error != 0 && !console.output_redirected && !console.input_redirected;
}

uint8_t exit_status() {
    return current_error > 255 ? static_cast<uint8_t>(255) : static_cast<uint8_t>(current_error);
}

// A failing close raises again, which enters this sequence anew with the
// files that are still open.
[[noreturn]] void end_sequence() {
    close_open_files();
    if (prompt_wanted()) return_prompt();
    console_end();
    host::undo_device_failures();
    host::exit_process(exit_status());
}

}  // namespace

void note_call_site(const void* return_address) {
    call_site = return_address;
}

[[noreturn]] void raise_error(uint16_t error_number) {
    current_error = error_number;
    write_error_report(error_number, failing_location());
    end_sequence();
}

[[noreturn]] [[gnu::noinline]] void normal_end() {
    VERSW_NOTE_CALL_SITE();
    end_input();
}

[[noreturn]] void end_input() {
    current_error = 0;
    end_sequence();
}

[[noreturn]] void startup_failure(uint16_t message_number) {
    const Text message = fixed_text(message_number);
    host::write_stdout(line_end, sizeof line_end);
    host::write_stdout(reinterpret_cast<const uint8_t*>(message.bytes), message.length);
    host::write_stdout(line_end, sizeof line_end);
    console_end();
    host::undo_device_failures();
    host::exit_process(startup_failure_status);
}

void reset_end_state() {
    current_error = 0;
    call_site = nullptr;
}

}  // namespace versw
