// Where Windows starts the program: there is no C run-time library, so the
// console events are guarded first, what follows the program's name on the
// command line goes to the core, and the start sequence does the rest.
#include <windows.h>

#include "command_line.h"
#include "runtime/start_sequence.h"
#include "runtime/windows/console_guard.h"

namespace {

// The program's name leads the command line: up to the closing quote when
// it starts with one, else up to the first blank.
const wchar_t* after_program_name(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    return line;
}

}  // namespace

extern "C" [[noreturn]] void versw_windows_entry() {
    versw::windows::guard_console_events();
    versw::CommandLine command_line;
    // Every flag is plain ASCII: a character beyond it goes over as a byte
    // that no flag holds.
    for (const wchar_t* unit = after_program_name(GetCommandLineW()); *unit != L'\0'; ++unit) {
        command_line.take(*unit < 0x80 ? static_cast<uint8_t>(*unit) : static_cast<uint8_t>(0xFF));
    }
    versw::start_sequence(command_line.request());
}
