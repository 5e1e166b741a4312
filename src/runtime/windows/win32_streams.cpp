// Standard output and standard input of the Windows host: a console
// handle is the console; anything else is a byte stream.
#include <windows.h>

#include "runtime/host.h"
#include "runtime/windows/win32_errors.h"

namespace versw {
namespace host {
namespace {

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool stdout_is_console() {
    return is_console(STD_OUTPUT_HANDLE);
}
bool stdin_is_console() {
    return is_console(STD_INPUT_HANDLE);
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(out, bytes, count, &put, nullptr) || put == 0) return;
        bytes += put;
        count = static_cast<uint16_t>(count - put);
    }
}

// The writer's end of a pipe closed is the end of the input, as is a read
// at the end of a file.
StreamRead read_stdin_byte(uint8_t* byte) {
    DWORD got = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), byte, 1, &got, nullptr)) {
        return got == 1 ? StreamRead::byte : StreamRead::end;
    }
    const DWORD error = GetLastError();
    if (error == windows::error_broken_pipe || error == windows::error_handle_eof) {
        return StreamRead::end;
    }
    return StreamRead::failed;
}

}  // namespace host
}  // namespace versw
