// A test helper for Wine: runs the program named on its command line in its
// own console and presses Ctrl+Break for it each time a file named "break"
// appears in the current directory, which it then removes. The event comes
// as the console delivers it: a thread started in the program at the
// system's console event routine, with CTRL_BREAK_EVENT. Exits with the
// program's status, or helper_failed and up when it cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr wchar_t trigger_name[] = L"break";
constexpr DWORD look_ms = 50;

bool triggered() {
    return GetFileAttributesW(trigger_name) != INVALID_FILE_ATTRIBUTES;
}

LPTHREAD_START_ROUTINE console_event_routine() {
    const HMODULE module = GetModuleHandleW(L"kernelbase.dll");
    if (module == nullptr) return nullptr;
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(module, "CtrlRoutine")));
}

bool press_ctrl_break(HANDLE process) {
    const LPTHREAD_START_ROUTINE routine = console_event_routine();
    if (routine == nullptr) return false;
    void* const event = reinterpret_cast<void*>(static_cast<uintptr_t>(CTRL_BREAK_EVENT));
    const HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, event, 0, nullptr);
    if (thread == nullptr) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

}  // namespace

extern "C" [[noreturn]] void ctrl_break_entry() {
    PROCESS_INFORMATION program{};
    if (!start_program(&program)) ExitProcess(helper_failed);
    while (WaitForSingleObject(program.hProcess, look_ms) == WAIT_TIMEOUT) {
        if (!triggered()) continue;
        if (!press_ctrl_break(program.hProcess)) ExitProcess(helper_failed + 1);
        DeleteFileW(trigger_name);
    }
    ExitProcess(finish_program(program));
}
