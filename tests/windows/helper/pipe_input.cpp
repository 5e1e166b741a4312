// A test helper for Wine: runs the program named on its command line with a
// Windows pipe as its standard input. The pipe holds what the helper's own
// standard input held, and its writing end is closed before the program
// starts, so that the program reads those bytes and then the end of the pipe
// as Windows gives it (ERROR_BROKEN_PIPE). Standard output and error are the
// helper's. Exits with the program's status, or helper_failed and up when it
// cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr DWORD max_bytes = 4096;

// Everything the helper's standard input holds, up to max_bytes.
DWORD read_all(char* bytes) {
    DWORD total = 0;
    DWORD got = 0;
    while (
        total < max_bytes &&
        ReadFile(GetStdHandle(STD_INPUT_HANDLE), bytes + total, max_bytes - total, &got, nullptr) &&
        got != 0) {
        total += got;
    }
    return total;
}

}  // namespace

extern "C" [[noreturn]] void pipe_input_entry() {
    static char bytes[max_bytes];
    const DWORD count = read_all(bytes);
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, nullptr, max_bytes)) ExitProcess(helper_failed);
    DWORD put = 0;
    if (count > 0 && (!WriteFile(writer, bytes, count, &put, nullptr) || put != count)) {
        ExitProcess(helper_failed + 1);
    }
    CloseHandle(writer);
    PROCESS_INFORMATION program{};
    if (!start_program_with_input(reader, &program)) ExitProcess(helper_failed + 2);
    CloseHandle(reader);
    ExitProcess(finish_program(program));
}
