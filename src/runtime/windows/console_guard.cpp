#include "console_guard.h"

namespace versw {
namespace windows {
namespace {

// How Windows ends a console program whose window is closed.
constexpr UINT closed_console_status = 0xC000013A;

struct Kept {
    HANDLE input;
    DWORD input_mode;
    HANDLE output;
    CONSOLE_CURSOR_INFO cursor;
    // Set when kept; the first to take it back puts the setting back, be
    // it the main thread's end or the console's event thread.
    bool input_kept;
    bool cursor_kept;
};
Kept kept;

bool take(bool* flag) {
    return __atomic_exchange_n(flag, false, __ATOMIC_ACQ_REL);
}

BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    put_back_cursor();
    put_back_input_mode();
    ExitProcess(closed_console_status);
}

}  // namespace

void guard_console_events() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void keep_input_mode(HANDLE input, DWORD mode) {
    kept.input = input;
    kept.input_mode = mode;
    __atomic_store_n(&kept.input_kept, true, __ATOMIC_RELEASE);
}

void keep_cursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) {
    kept.output = output;
    kept.cursor = cursor;
    __atomic_store_n(&kept.cursor_kept, true, __ATOMIC_RELEASE);
}

void put_back_input_mode() {
    if (take(&kept.input_kept)) SetConsoleMode(kept.input, kept.input_mode);
}

void put_back_cursor() {
    if (take(&kept.cursor_kept)) SetConsoleCursorInfo(kept.output, &kept.cursor);
}

}  // namespace windows
}  // namespace versw
