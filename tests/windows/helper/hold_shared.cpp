// A test helper for Wine: holds maphead.vrx in the current directory open
// for reading and writing as an editor or the game might, sharing both with
// others, says "held" on standard output, and lets go when its standard
// input ends.
#include <windows.h>

namespace {

constexpr char held[] = "held\r\n";

}  // namespace

extern "C" [[noreturn]] void hold_shared_entry() {
    const HANDLE file = CreateFileW(L"maphead.vrx", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ExitProcess(1);
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), held, sizeof held - 1, &put, nullptr);
    char byte;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
    }
    CloseHandle(file);
    ExitProcess(0);
}
