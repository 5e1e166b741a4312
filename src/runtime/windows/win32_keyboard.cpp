// The keyboard of the Windows host: console input records, read one at a
// time, with the input mode that gives every key, Ctrl+C included, as a
// key event.
#include <windows.h>

#include "runtime/host.h"
#include "runtime/windows/console_guard.h"
#include "runtime/windows/key_events.h"

namespace versw {
namespace windows {
namespace {

// Longest sleep of the key wait between two looks at the input.
constexpr DWORD idle_bound_ms = 1000;
constexpr DWORD pause_ms = 100;

constexpr DWORD cooked_input = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                               ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT |
                               ENABLE_VIRTUAL_TERMINAL_INPUT;

struct Keyboard {
    HANDLE input;
    KeyEventState events;
    // A key event held down long enough counts as several presses.
    KeyString repeated;
    WORD repeats_left;
};
Keyboard keyboard;

KeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    return KeyEvent{record.bKeyDown != 0, record.wVirtualKeyCode, record.wVirtualScanCode,
                    record.uChar.UnicodeChar, record.dwControlKeyState};
}

enum class Taken : uint8_t { key, other, none, gone };

// What a key press is: poll key's key strings only, or, at the return
// prompt, Ctrl+Break besides.
enum class Keys : uint8_t { polled, any };

// Takes one waiting input record; `key` gets the key string of a key press.
Taken take_record(Keys keys, KeyString* key, WORD* repeats) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(keyboard.input, &waiting)) return Taken::gone;
    if (waiting == 0) return Taken::none;
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(keyboard.input, &record, 1, &got) || got == 0) return Taken::gone;
    if (record.EventType != KEY_EVENT) return Taken::other;
    const KeyEvent event = key_event_of(record.Event.KeyEvent);
    if (keys == Keys::any && is_ctrl_break(event)) return Taken::key;
    if (!key_string_of_event(event, &keyboard.events, key)) return Taken::other;
    *repeats = record.Event.KeyEvent.wRepeatCount;
    return Taken::key;
}

}  // namespace
}  // namespace windows

namespace host {

// Redirected input is no console: its mode is left alone.
void keyboard_start() {
    using namespace windows;
    keyboard.input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(keyboard.input, &mode)) return;
    keep_input_mode(keyboard.input, mode);
    SetConsoleMode(keyboard.input, mode & ~cooked_input);
}

void keyboard_end() {
    windows::put_back_input_mode();
}

KeyPoll keyboard_poll(KeyString* key) {
    using namespace windows;
    if (keyboard.repeats_left > 0) {
        --keyboard.repeats_left;
        *key = keyboard.repeated;
        return KeyPoll::key;
    }
    for (;;) {
        WORD repeats = 1;
        switch (take_record(Keys::polled, key, &repeats)) {
            case Taken::key:
                keyboard.repeated = *key;
                keyboard.repeats_left = repeats > 1 ? static_cast<WORD>(repeats - 1) : 0;
                return KeyPoll::key;
            case Taken::other:
                continue;
            case Taken::none:
                return KeyPoll::none;
            case Taken::gone:
                break;
        }
        return KeyPoll::hang_up;
    }
}

// The input handle is signalled while records wait.
void keyboard_idle() {
    WaitForSingleObject(windows::keyboard.input, windows::idle_bound_ms);
}

void keyboard_discard() {
    windows::keyboard.repeats_left = 0;
    FlushConsoleInputBuffer(windows::keyboard.input);
}

void keyboard_wait_key() {
    using namespace windows;
    for (;;) {
        KeyString key = empty_key();
        WORD repeats = 1;
        switch (take_record(Keys::any, &key, &repeats)) {
            case Taken::key:
            case Taken::gone:
                return;
            case Taken::other:
                continue;
            case Taken::none:
                if (WaitForSingleObject(keyboard.input, INFINITE) == WAIT_FAILED) return;
                continue;
        }
    }
}

void pause_briefly() {
    Sleep(windows::pause_ms);
}

}  // namespace host
}  // namespace versw
