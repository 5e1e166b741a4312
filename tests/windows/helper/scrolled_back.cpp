// A test helper for Wine: leaves the console as a player who scrolled back
// leaves it, then runs a program in it. The screen buffer becomes three
// windows tall; its first two windows' worth of rows hold numbered lines of
// older output ("older N"), the cursor stands on the row below them, and
// the window is scrolled back to the top of the buffer. An "l" is typed
// ahead. The program named on the command line (a Windows path, or a Unix
// path from / taken as drive Z:) then runs in this console; when it has
// ended, screen.txt in the current directory gets every row of the buffer
// as text, then "window TOP BOTTOM" and "cursor ROW COLUMN". Exits with the
// program's status, or helper_failed and up when it cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr wchar_t report_name[] = L"screen.txt";
constexpr SHORT windows_of_buffer = 3;
constexpr int max_width = 256;

struct Report {
    HANDLE file;
    char line[max_width + 32];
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

void write_row(HANDLE output, SHORT row, const char* text, SHORT number) {
    Report line{};
    put_text(&line, text);
    put_number(&line, number);
    DWORD done = 0;
    WriteConsoleOutputCharacterA(output, line.line, static_cast<DWORD>(line.length), COORD{0, row},
                                 &done);
}

void type_l(HANDLE input) {
    INPUT_RECORD records[2]{};
    for (INPUT_RECORD& record : records) {
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = 'L';
        record.Event.KeyEvent.wVirtualScanCode = 0x26;
        record.Event.KeyEvent.uChar.UnicodeChar = L'l';
    }
    records[0].Event.KeyEvent.bKeyDown = TRUE;
    DWORD written = 0;
    WriteConsoleInputW(input, records, 2, &written);
}

bool scroll_back(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    if (width > max_width) return false;
    if (!SetConsoleScreenBufferSize(output,
                                    COORD{width, static_cast<SHORT>(height * windows_of_buffer)})) {
        return false;
    }
    const SHORT older_rows = static_cast<SHORT>(2 * height);
    for (SHORT row = 0; row < older_rows; ++row) write_row(output, row, "older ", row);
    if (!SetConsoleCursorPosition(output, COORD{0, older_rows})) return false;
    const SMALL_RECT top{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    return SetConsoleWindowInfo(output, TRUE, &top) != 0;
}

void write_report(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return;
    Report report{};
    report.file = CreateFileW(report_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (report.file == INVALID_HANDLE_VALUE) return;
    const SHORT width = info.dwSize.X > max_width ? static_cast<SHORT>(max_width) : info.dwSize.X;
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        wchar_t cells[max_width];
        DWORD got = 0;
        ReadConsoleOutputCharacterW(output, cells, static_cast<DWORD>(width), COORD{0, row}, &got);
        while (got > 0 && cells[got - 1] == L' ') --got;
        for (DWORD i = 0; i < got; ++i)
            put_char(&report, cells[i] < 0x80 ? static_cast<char>(cells[i]) : '?');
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
    CloseHandle(report.file);
}

}  // namespace

extern "C" [[noreturn]] void scrolled_back_entry() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!scroll_back(output)) ExitProcess(helper_failed);
    type_l(GetStdHandle(STD_INPUT_HANDLE));
    PROCESS_INFORMATION program{};
    if (!start_program(&program)) ExitProcess(helper_failed + 1);
    const UINT status = finish_program(program);
    write_report(output);
    ExitProcess(status);
}
