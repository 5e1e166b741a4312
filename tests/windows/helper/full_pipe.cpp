// A test helper for Wine: runs the program named on its command line with a
// full Windows pipe in non-blocking mode as its standard output, as a parent
// that reads nothing might give it: every write succeeds with nothing
// written. Standard input is the helper's. When the program has ended, the
// helper passes on to its own standard output what reached the pipe after
// the bytes that filled it. Exits with the program's status, or
// helper_failed and up when it cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr wchar_t pipe_name[] = L"\\\\.\\pipe\\versw-full-output";
constexpr DWORD pipe_size = 64;

// Writes filler until the pipe takes no more; false when it never fills.
bool fill(HANDLE writer) {
    static const char filler[pipe_size] = {};
    for (int round = 0; round < 1024; ++round) {
        DWORD put = 0;
        if (!WriteFile(writer, filler, pipe_size, &put, nullptr)) return false;
        if (put == 0) return true;
    }
    return false;
}

// Reads back what the pipe holds: the filler first, which is dropped.
void pass_on(HANDLE reader) {
    char bytes[pipe_size];
    DWORD filler_left = 0;
    DWORD waiting = 0;
    if (!PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr)) return;
    filler_left = waiting;
    while (waiting > 0) {
        DWORD got = 0;
        if (!ReadFile(reader, bytes, pipe_size, &got, nullptr) || got == 0) return;
        const DWORD skipped = got < filler_left ? got : filler_left;
        filler_left -= skipped;
        DWORD put = 0;
        if (got > skipped) {
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes + skipped, got - skipped, &put,
                      nullptr);
        }
        if (!PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr)) return;
    }
}

}  // namespace

extern "C" [[noreturn]] void full_pipe_entry() {
    const HANDLE reader =
        CreateNamedPipeW(pipe_name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, 1,
                         pipe_size, pipe_size, 0, nullptr);
    if (reader == INVALID_HANDLE_VALUE) ExitProcess(helper_failed);
    const HANDLE writer = CreateFileW(pipe_name, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (writer == INVALID_HANDLE_VALUE ||
        !SetNamedPipeHandleState(writer, &mode, nullptr, nullptr) || !fill(writer)) {
        ExitProcess(helper_failed + 1);
    }
    PROCESS_INFORMATION program{};
    if (!start_program_with(GetStdHandle(STD_INPUT_HANDLE), writer, &program)) {
        ExitProcess(helper_failed + 2);
    }
    CloseHandle(writer);
    const UINT status = finish_program(program);
    pass_on(reader);
    ExitProcess(status);
}
