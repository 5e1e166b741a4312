// A test helper for Wine: leaves the console as a player leaves it, then
// runs a program in it. The setup is named by the environment variable
// VERSW_CONSOLE_SETUP; each types an "l" ahead, and the first three make
// the screen buffer three windows tall with numbered lines of older output:
// - unset, or "scrolled-back": the first two windows' worth of rows hold
//   "older N", the cursor stands on the row below them, and the window is
//   scrolled back to the top of the buffer;
// - "filled": every row holds "older N" in light green (0Ah) but the last
//   one, which holds "bottom row" from column 20 in yellow on blue (1Eh);
//   the window is at the buffer's end, the cursor on its bottom row in
//   column 0 (a used Command Prompt window), visible with size 60;
// - "room-below": the same in the first two windows' worth of rows, the
//   window over the second, and blank rows below it;
// - "hidden-cursor": the buffer as the console made it, the cursor hidden
//   with size 60;
// - "alt-enter-typed": the buffer as the console made it, and Alt+Enter
//   typed ahead before the "l" as Wine's console window gives it when Alt
//   is let go first: Alt's release carries the character of Enter.
// The program named on the command line (a Windows path, or a Unix path
// from / taken as drive Z:) then runs in this console; when it has ended,
// screen.txt in the current directory gets every row of the buffer as
// text, then "window TOP BOTTOM", "cursor ROW COLUMN", "shape SIZE
// VISIBLE" and every row's attributes as runs ("0A*14 07*66"). Exits with
// the program's status, or helper_failed and up when it cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr wchar_t report_name[] = L"screen.txt";
constexpr SHORT windows_of_buffer = 3;
constexpr int max_width = 256;

struct Report {
    HANDLE file;
    char line[max_width * 8];
    int length;
};

void put_char(Report* report, char c) {
    if (report->length < static_cast<int>(sizeof report->line)) report->line[report->length++] = c;
}

void put_text(Report* report, const char* text) {
    while (*text != '\0') put_char(report, *text++);
}

void put_number(Report* report, int number) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) put_char(report, digits[--count]);
}

void end_line(Report* report) {
    put_char(report, '\n');
    DWORD put = 0;
    WriteFile(report->file, report->line, static_cast<DWORD>(report->length), &put, nullptr);
    report->length = 0;
}

void put_hex(Report* report, unsigned value) {
    constexpr char digits[] = "0123456789ABCDEF";
    put_char(report, digits[(value >> 4) & 0xF]);
    put_char(report, digits[value & 0xF]);
}

enum class Setup : BYTE {
    scrolled_back,
    filled,
    room_below,
    hidden_cursor,
    alt_enter_typed,
    unknown
};

bool same(const wchar_t* a, const wchar_t* b) {
    while (*a != L'\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

Setup setup_asked() {
    wchar_t name[32];
    const DWORD length = GetEnvironmentVariableW(L"VERSW_CONSOLE_SETUP", name, 32);
    if (length == 0) return Setup::scrolled_back;
    if (length >= 32) return Setup::unknown;
    if (same(name, L"scrolled-back")) return Setup::scrolled_back;
    if (same(name, L"filled")) return Setup::filled;
    if (same(name, L"room-below")) return Setup::room_below;
    if (same(name, L"hidden-cursor")) return Setup::hidden_cursor;
    if (same(name, L"alt-enter-typed")) return Setup::alt_enter_typed;
    return Setup::unknown;
}

constexpr WORD older_attribute = 0x0A;
constexpr WORD bottom_attribute = 0x1E;
constexpr SHORT bottom_text_column = 20;

void write_row(HANDLE output, SHORT row, const char* text, SHORT number) {
    Report line{};
    put_text(&line, text);
    put_number(&line, number);
    DWORD done = 0;
    WriteConsoleOutputCharacterA(output, line.line, static_cast<DWORD>(line.length), COORD{0, row},
                                 &done);
}

void colour_row(HANDLE output, SHORT row, SHORT width, WORD attribute) {
    DWORD done = 0;
    FillConsoleOutputAttribute(output, attribute, static_cast<DWORD>(width), COORD{0, row}, &done);
}

struct TypedEvent {
    bool down;
    WORD virtual_key;
    WORD scan_code;
    WCHAR character;
    DWORD control_state;
};

bool type(HANDLE input, const TypedEvent* events, DWORD count) {
    INPUT_RECORD records[4]{};
    if (count > 4) return false;
    for (DWORD i = 0; i < count; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        key.bKeyDown = events[i].down ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = events[i].virtual_key;
        key.wVirtualScanCode = events[i].scan_code;
        key.uChar.UnicodeChar = events[i].character;
        key.dwControlKeyState = events[i].control_state;
    }
    DWORD written = 0;
    return WriteConsoleInputW(input, records, count, &written) != 0 && written == count;
}

bool type_l(HANDLE input) {
    constexpr TypedEvent l[] = {{true, 'L', 0x26, L'l', 0}, {false, 'L', 0x26, L'l', 0}};
    return type(input, l, 2);
}

bool type_alt_enter_alt_first(HANDLE input) {
    constexpr TypedEvent alt_enter[] = {
        {true, VK_MENU, 0x38, 0, LEFT_ALT_PRESSED},
        {true, VK_RETURN, 0x1C, L'\r', LEFT_ALT_PRESSED},
        {false, VK_MENU, 0x38, L'\r', 0},
        {false, VK_RETURN, 0x1C, L'\r', 0},
    };
    return type(input, alt_enter, 4);
}

bool show_rows(HANDLE output, SHORT width, SHORT top, SHORT bottom) {
    const SMALL_RECT window{0, top, static_cast<SHORT>(width - 1), bottom};
    return SetConsoleWindowInfo(output, TRUE, &window) != 0;
}

// Where the cursor and the window stand in a buffer three windows tall, in
// rows of a window's height: the cursor's row is `cursor_windows` windows
// less `cursor_back` rows, in column 0; the window's top row is
// `window_top_windows` windows. With `bottom_row`, the cursor's row holds
// the bottom row's text, the older rows are light green and the cursor is
// large.
struct Layout {
    SHORT cursor_windows;
    SHORT cursor_back;
    SHORT window_top_windows;
    bool bottom_row;
};

bool lay_out(HANDLE output, const Layout& layout) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    if (width > max_width) return false;
    if (!SetConsoleScreenBufferSize(output,
                                    COORD{width, static_cast<SHORT>(height * windows_of_buffer)})) {
        return false;
    }
    const SHORT cursor = static_cast<SHORT>(layout.cursor_windows * height - layout.cursor_back);
    for (SHORT row = 0; row < cursor; ++row) {
        write_row(output, row, "older ", row);
        if (layout.bottom_row) colour_row(output, row, width, older_attribute);
    }
    if (layout.bottom_row) {
        colour_row(output, cursor, width, bottom_attribute);
        DWORD done = 0;
        WriteConsoleOutputCharacterA(output, "bottom row", 10, COORD{bottom_text_column, cursor},
                                     &done);
    }
    if (!SetConsoleCursorPosition(output, COORD{0, cursor})) return false;
    const CONSOLE_CURSOR_INFO large{60, TRUE};
    if (layout.bottom_row && !SetConsoleCursorInfo(output, &large)) return false;
    const SHORT top = static_cast<SHORT>(layout.window_top_windows * height);
    return show_rows(output, width, top, static_cast<SHORT>(top + height - 1));
}

bool set_up(HANDLE output, Setup setup) {
    switch (setup) {
        case Setup::scrolled_back:
            return lay_out(output, Layout{2, 0, 0, false});
        case Setup::filled:
            return lay_out(output, Layout{3, 1, 2, true});
        case Setup::room_below:
            return lay_out(output, Layout{2, 1, 1, true});
        case Setup::hidden_cursor: {
            const CONSOLE_CURSOR_INFO hidden{60, FALSE};
            return SetConsoleCursorInfo(output, &hidden) != 0;
        }
        case Setup::alt_enter_typed:
            return type_alt_enter_alt_first(GetStdHandle(STD_INPUT_HANDLE));
        case Setup::unknown:
            break;
    }
    return false;
}

void write_report(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    CONSOLE_CURSOR_INFO shape;
    if (!GetConsoleScreenBufferInfo(output, &info) || !GetConsoleCursorInfo(output, &shape)) return;
    Report report{};
    report.file = CreateFileW(report_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (report.file == INVALID_HANDLE_VALUE) return;
    const SHORT width = info.dwSize.X > max_width ? static_cast<SHORT>(max_width) : info.dwSize.X;
    CHAR_INFO cells[max_width];
    auto read_row = [&](SHORT row) {
        SMALL_RECT area{0, row, static_cast<SHORT>(width - 1), row};
        if (!ReadConsoleOutputW(output, cells, COORD{width, 1}, COORD{0, 0}, &area)) {
            for (CHAR_INFO& cell : cells) cell = CHAR_INFO{};
        }
    };
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        read_row(row);
        int length = width;
        while (length > 0 && cells[length - 1].Char.UnicodeChar == L' ') --length;
        for (int i = 0; i < length; ++i) {
            const WCHAR c = cells[i].Char.UnicodeChar;
            put_char(&report, c < 0x80 ? static_cast<char>(c) : '?');
        }
        end_line(&report);
    }
    put_text(&report, "window ");
    put_number(&report, info.srWindow.Top);
    put_char(&report, ' ');
    put_number(&report, info.srWindow.Bottom);
    end_line(&report);
    put_text(&report, "cursor ");
    put_number(&report, info.dwCursorPosition.Y);
    put_char(&report, ' ');
    put_number(&report, info.dwCursorPosition.X);
    end_line(&report);
    put_text(&report, "shape ");
    put_number(&report, static_cast<int>(shape.dwSize));
    put_text(&report, shape.bVisible ? " visible" : " hidden");
    end_line(&report);
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        read_row(row);
        for (int i = 0; i < width;) {
            const WORD attribute = cells[i].Attributes;
            int run = 1;
            while (i + run < width && cells[i + run].Attributes == attribute) ++run;
            if (i > 0) put_char(&report, ' ');
            put_hex(&report, attribute);
            put_char(&report, '*');
            put_number(&report, run);
            i += run;
        }
        end_line(&report);
    }
    CloseHandle(report.file);
}

}  // namespace

extern "C" [[noreturn]] void scrolled_back_entry() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!set_up(output, setup_asked())) ExitProcess(helper_failed);
    if (!type_l(GetStdHandle(STD_INPUT_HANDLE))) ExitProcess(helper_failed);
    PROCESS_INFORMATION program{};
    if (!start_program(&program)) ExitProcess(helper_failed + 1);
    const UINT status = finish_program(program);
    write_report(output);
    ExitProcess(status);
}
