// A test helper for Wine: holds maphead.vrx in the current directory open
// with no sharing at all, says "held" on standard output, and lets go when
// its standard input ends.
#include <windows.h>

namespace {

constexpr char held[] = "held\r\n";

void wait_for_end_of_input() {
    char byte;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
    }
}

}  // namespace

extern "C" [[noreturn]] void holdopen_entry() {
    const HANDLE file = CreateFileW(L"maphead.vrx", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ExitProcess(1);
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), held, sizeof held - 1, &put, nullptr);
    wait_for_end_of_input();
    CloseHandle(file);
    ExitProcess(0);
}
