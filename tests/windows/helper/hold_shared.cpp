// A test helper for Wine: holds maphead.vrx in the current directory open
// as another program might, says "held" on standard output, and lets go when
// its standard input ends. Without arguments it reads and writes and shares
// both with others, as an editor or the game might. With the argument
// "reading" it only reads, and shares only writing: others may write the
// file but not read it.
#include <windows.h>

namespace {

constexpr char held[] = "held\r\n";
constexpr wchar_t reading[] = L"reading";

// Whether the command line ends in " reading".
bool holds_for_reading() {
    const wchar_t* line = GetCommandLineW();
    size_t length = 0;
    while (line[length] != L'\0') ++length;
    const size_t word = sizeof reading / sizeof reading[0] - 1;
    if (length <= word || line[length - word - 1] != L' ') return false;
    for (size_t i = 0; i < word; ++i) {
        if (line[length - word + i] != reading[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" [[noreturn]] void hold_shared_entry() {
    const bool for_reading = holds_for_reading();
    const HANDLE file =
        CreateFileW(L"maphead.vrx", for_reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                    for_reading ? FILE_SHARE_WRITE : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
