#include "runtime/windows/console_guard.h"

#include "runtime/windows/key_events.h"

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

// A key the console gives as an event is put into the input as that key
// event, while the keyboard is the program's.
struct TypedKey {
    WORD virtual_key;
    WORD scan_code;
    WCHAR character;
    DWORD control_state;
};

// With processed input off, a console gives Ctrl+C as a key; one that comes
// as an event all the same (Wine's console on a terminal sends it so) is the
// same key. Ctrl+Break always comes as an event: as the key event of
// Ctrl+Break, poll key passes over it and the return prompt takes it.
constexpr TypedKey ctrl_c_key{'C', 0x2E, 0x03, LEFT_CTRL_PRESSED};
constexpr TypedKey ctrl_break_key{vk_cancel, 0x46, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY};

void type_key(const TypedKey& key) {
    if (!__atomic_load_n(&kept.input_kept, __ATOMIC_ACQUIRE)) return;
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
    record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
    record.Event.KeyEvent.uChar.UnicodeChar = key.character;
    record.Event.KeyEvent.dwControlKeyState = key.control_state;
    DWORD written = 0;
    WriteConsoleInputW(kept.input, &record, 1, &written);
}

BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        type_key(event == CTRL_C_EVENT ? ctrl_c_key : ctrl_break_key);
        return TRUE;
    }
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
