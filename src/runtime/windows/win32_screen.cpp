// The screen of the Windows host: the visible window of the console screen
// buffer, written cell by cell through the console API in light grey on
// black; its rows scroll as the console scrolls its buffer.
#include <windows.h>

#include "runtime/host.h"
#include "runtime/pc/cp437.h"
#include "runtime/windows/console_guard.h"

namespace versw {
namespace host {
namespace {

constexpr WORD normal_attribute = 0x07;
constexpr uint16_t cells_per_call = 128;
// The size of a new console's cursor, in percent of the cell.
constexpr DWORD default_cursor_size = 25;

struct Screen {
    HANDLE output;
    SMALL_RECT window;  // as found at the start, then as the screen's own scrolls move it
    // What the end puts back: the cursor as found, or the console's own
    // visible cursor where it was hidden.
    CONSOLE_CURSOR_INFO start_cursor;
};
Screen screen;

SHORT buffer_row(uint16_t row) {
    return static_cast<SHORT>(screen.window.Top + row - 1);
}
SHORT buffer_column(uint16_t column) {
    return static_cast<SHORT>(screen.window.Left + column - 1);
}

// The least move of a span [first, last] that brings `place` into it.
SHORT span_shift(SHORT first, SHORT last, SHORT place) {
    if (place < first) return static_cast<SHORT>(place - first);
    if (place > last) return static_cast<SHORT>(place - last);
    return 0;
}

// A window scrolled away from the cursor (the player looking at older
// output) is brought back to it, as the console does for any output, so
// that the screen written on holds the cursor and the rows the player
// scrolled to stay as they are.
void bring_window_to_cursor(CONSOLE_SCREEN_BUFFER_INFO* info) {
    const SMALL_RECT window = info->srWindow;
    const SHORT down = span_shift(window.Top, window.Bottom, info->dwCursorPosition.Y);
    const SHORT across = span_shift(window.Left, window.Right, info->dwCursorPosition.X);
    if (down == 0 && across == 0) return;
    const SMALL_RECT moved{
        static_cast<SHORT>(window.Left + across), static_cast<SHORT>(window.Top + down),
        static_cast<SHORT>(window.Right + across), static_cast<SHORT>(window.Bottom + down)};
    if (!SetConsoleWindowInfo(screen.output, TRUE, &moved)) return;
    CONSOLE_SCREEN_BUFFER_INFO now;
    if (GetConsoleScreenBufferInfo(screen.output, &now)) *info = now;
}

}  // namespace

bool screen_start(ScreenStart* found) {
    screen.output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen.output, &info)) return false;
    if (!GetConsoleCursorInfo(screen.output, &screen.start_cursor)) return false;
    if (!screen.start_cursor.bVisible) {
        screen.start_cursor = CONSOLE_CURSOR_INFO{default_cursor_size, TRUE};
    }
    bring_window_to_cursor(&info);
    screen.window = info.srWindow;
    const int width = screen.window.Right - screen.window.Left + 1;
    const int height = screen.window.Bottom - screen.window.Top + 1;
    if (width < 1 || height < 2) return false;
    found->width = static_cast<uint16_t>(width);
    found->height = static_cast<uint16_t>(height);
    const int row = info.dwCursorPosition.Y - screen.window.Top + 1;
    const int column = info.dwCursorPosition.X - screen.window.Left + 1;
    found->cursor_row = static_cast<uint16_t>(row < 1 ? 1 : row);
    found->cursor_column = static_cast<uint16_t>(column < 1 ? 1 : column);
    return true;
}

// The window is the screen: when it was resized or moved over the buffer
// (scrolled by the user, or by a console that follows its cursor), the text
// stays in the buffer and moves in the window by as many rows.
bool screen_changed(ScreenChange* change) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen.output, &info)) return false;
    const SMALL_RECT now = info.srWindow;
    const SMALL_RECT was = screen.window;
    if (now.Left == was.Left && now.Top == was.Top && now.Right == was.Right &&
        now.Bottom == was.Bottom) {
        return false;
    }
    const int width = now.Right - now.Left + 1;
    const int height = now.Bottom - now.Top + 1;
    if (width < 1 || height < 2) return false;
    screen.window = now;
    *change = ScreenChange{static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           static_cast<int16_t>(was.Top - now.Top)};
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    CHAR_INFO cells[cells_per_call];
    while (count > 0) {
        const uint16_t run = count < cells_per_call ? count : cells_per_call;
        for (uint16_t i = 0; i < run; ++i) {
            cells[i].Char.UnicodeChar = static_cast<WCHAR>(pc::cp437_to_unicode(bytes[i]));
            cells[i].Attributes = normal_attribute;
        }
        SMALL_RECT area{buffer_column(column), buffer_row(row),
                        static_cast<SHORT>(buffer_column(column) + run - 1), buffer_row(row)};
        WriteConsoleOutputW(screen.output, cells, COORD{static_cast<SHORT>(run), 1}, COORD{0, 0},
                            &area);
        bytes += run;
        column = static_cast<uint16_t>(column + run);
        count = static_cast<uint16_t>(count - run);
    }
}

// A line break on row H-1 scrolls as the console scrolls its buffer, so
// that what leaves the window stays in the buffer above it: where the
// buffer has rows below the window, the window moves down one row, row H
// goes with it and the row it leaves comes in blank as row H-1; where the
// window is at the buffer's end, every row above row H moves up one, the
// buffer's oldest row goes and row H-1 comes in blank. Either way row H
// shows what it showed.
void screen_scroll_up() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen.output, &info)) return;
    const SHORT buffer_right = static_cast<SHORT>(info.dwSize.X - 1);
    const SHORT bottom = screen.window.Bottom;
    CHAR_INFO fill;
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = normal_attribute;
    if (bottom < info.dwSize.Y - 1) {
        const SMALL_RECT down{0, 1, 0, 1};
        if (SetConsoleWindowInfo(screen.output, FALSE, &down)) {
            screen.window.Top = static_cast<SHORT>(screen.window.Top + 1);
            screen.window.Bottom = static_cast<SHORT>(bottom + 1);
            const SMALL_RECT bottom_row{0, bottom, buffer_right, bottom};
            ScrollConsoleScreenBufferW(screen.output, &bottom_row, nullptr,
                                       COORD{0, static_cast<SHORT>(bottom + 1)}, &fill);
            return;
        }
    }
    const SHORT last = static_cast<SHORT>(bottom - 1);
    if (last == 0) {
        const DWORD width = static_cast<DWORD>(info.dwSize.X);
        DWORD done = 0;
        FillConsoleOutputCharacterW(screen.output, L' ', width, COORD{0, 0}, &done);
        FillConsoleOutputAttribute(screen.output, normal_attribute, width, COORD{0, 0}, &done);
        return;
    }
    const SMALL_RECT moved{0, 1, buffer_right, last};
    const SMALL_RECT clip{0, 0, buffer_right, last};
    ScrollConsoleScreenBufferW(screen.output, &moved, &clip, COORD{0, 0}, &fill);
}

void screen_hide_cursor() {
    windows::keep_cursor(screen.output, screen.start_cursor);
    CONSOLE_CURSOR_INFO hidden = screen.start_cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(screen.output, &hidden);
}

void screen_flush() {}

void screen_end(bool touched, uint16_t row, uint16_t column) {
    if (!touched) return;
    SetConsoleCursorPosition(screen.output, COORD{buffer_column(column), buffer_row(row)});
    windows::put_back_cursor();
}

}  // namespace host
}  // namespace versw
