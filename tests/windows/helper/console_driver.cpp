// A test helper for Wine: runs the program named on its command line in its
// own console and works that console for the test, as a player or another
// program would: it types key events of any kind (releases and modifier
// keys alone included), moves and resizes the window, writes rows and
// places the cursor, and reads the screen buffer back.
//
// The test gives commands in a file named "do" in the current directory
// (written elsewhere and renamed, so that it is complete when it appears);
// the helper carries out its lines in order, writes what they answer to
// "answer" and then removes "do". A file named "setup" is carried out the
// same way before the program starts. Commands, numbers in hexadecimal:
//   key DOWN VK SCAN CHAR STATE  one key event (DOWN 1: pressed, 0: released)
//   focus                        a focus event, which no program takes as a key
//   drain                        waits until the program has taken every input
//                                event: answers "drained", or "ended"
//   buffer WIDTH HEIGHT          the screen buffer's size
//   window LEFT TOP RIGHT BOTTOM the window's place in the buffer
//   cursor ROW COLUMN            the cursor's place in the buffer (0-based)
//   row ROW TEXT                 TEXT written at the start of a buffer row
//   await TEXT                   waits until a row of the buffer starts with
//                                TEXT: answers "row N", or "ended"
//   pause TEXT                   awaits TEXT, then a focus event, then the
//                                drain: answers "pause N", the milliseconds
//                                from the sight of TEXT to the end of the
//                                drain, or "ended"
// When the program has ended, screen.txt gets every row of the buffer, then
// "window LEFT TOP RIGHT BOTTOM", "cursor ROW COLUMN" and "input N", the
// input events that no one took. Exits with the program's status, or
// helper_failed and up when it cannot do its part.
#include <windows.h>

#include "run_program.h"

namespace {

constexpr wchar_t command_name[] = L"do";
constexpr wchar_t setup_name[] = L"setup";
constexpr wchar_t answer_name[] = L"answer";
constexpr wchar_t report_name[] = L"screen.txt";
constexpr DWORD look_ms = 10;
constexpr int max_command = 4096;
constexpr int max_width = 256;

// A line of text being made, then written to a file.
struct Line {
    char text[max_width + 64];
    int length;
};

void put_char(Line* line, char c) {
    if (line->length < static_cast<int>(sizeof line->text)) line->text[line->length++] = c;
}

void put_text(Line* line, const char* text) {
    while (*text != '\0') put_char(line, *text++);
}

void put_number(Line* line, long long number) {
    if (number < 0) {
        put_char(line, '-');
        number = -number;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) put_char(line, digits[--count]);
}

void write_line(HANDLE file, Line* line) {
    put_char(line, '\n');
    DWORD put = 0;
    WriteFile(file, line->text, static_cast<DWORD>(line->length), &put, nullptr);
    line->length = 0;
}

// The program being driven, and the console it runs in.
struct Driven {
    HANDLE process;
    HANDLE input;
    HANDLE output;
};
Driven driven;

bool ended() {
    return driven.process != nullptr && WaitForSingleObject(driven.process, 0) != WAIT_TIMEOUT;
}

// ---- Reading a command line.

struct Reader {
    const char* at;
};

void skip_blanks(Reader* reader) {
    while (*reader->at == ' ') ++reader->at;
}

bool word_is(Reader* reader, const char* word) {
    skip_blanks(reader);
    const char* at = reader->at;
    while (*word != '\0') {
        if (*at++ != *word++) return false;
    }
    if (*at != ' ' && *at != '\0') return false;
    reader->at = at;
    return true;
}

unsigned long hex_number(Reader* reader) {
    skip_blanks(reader);
    unsigned long value = 0;
    for (;; ++reader->at) {
        const char c = *reader->at;
        if (c >= '0' && c <= '9') {
            value = value * 16 + static_cast<unsigned long>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<unsigned long>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value = value * 16 + static_cast<unsigned long>(c - 'A' + 10);
        } else {
            return value;
        }
    }
}

SHORT short_number(Reader* reader) {
    return static_cast<SHORT>(hex_number(reader));
}

// The rest of the line after one blank.
const char* rest(Reader* reader) {
    if (*reader->at == ' ') ++reader->at;
    return reader->at;
}

// ---- The console.

void write_record(const INPUT_RECORD& record) {
    DWORD written = 0;
    WriteConsoleInputW(driven.input, &record, 1, &written);
}

void type_key(Reader* reader) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = hex_number(reader) != 0;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(hex_number(reader));
    record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(hex_number(reader));
    record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(hex_number(reader));
    record.Event.KeyEvent.dwControlKeyState = static_cast<DWORD>(hex_number(reader));
    write_record(record);
}

void type_focus() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    write_record(record);
}

DWORD events_waiting() {
    DWORD waiting = 0;
    GetNumberOfConsoleInputEvents(driven.input, &waiting);
    return waiting;
}

bool drain() {
    while (events_waiting() != 0) {
        if (ended()) return false;
        Sleep(1);
    }
    return true;
}

// The row's characters, as far as `text` goes, are `text`.
bool row_starts_with(SHORT row, const char* text) {
    wchar_t cells[max_width];
    int length = 0;
    while (text[length] != '\0' && length < max_width) ++length;
    DWORD got = 0;
    ReadConsoleOutputCharacterW(driven.output, cells, static_cast<DWORD>(length), COORD{0, row},
                                &got);
    if (got != static_cast<DWORD>(length)) return false;
    for (int i = 0; i < length; ++i) {
        if (cells[i] != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
}

// The buffer row that starts with `text`, or -1 once the program has ended.
int await_row(const char* text) {
    for (;;) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(driven.output, &info)) {
            for (SHORT row = 0; row < info.dwSize.Y; ++row) {
                if (row_starts_with(row, text)) return row;
            }
        }
        if (ended()) return -1;
        Sleep(1);
    }
}

void write_row(SHORT row, const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    DWORD done = 0;
    WriteConsoleOutputCharacterA(driven.output, text, static_cast<DWORD>(length), COORD{0, row},
                                 &done);
}

long long now_ms() {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart * 1000 / frequency.QuadPart;
}

// Answers of several lines go one after the other, a blank between them.
void begin_answer(Line* answer) {
    if (answer->length > 0) put_char(answer, ' ');
}

// Carries out one line; what it answers goes to `answer`.
bool run_line(const char* text, Line* answer) {
    Reader reader{text};
    if (word_is(&reader, "key")) {
        type_key(&reader);
    } else if (word_is(&reader, "focus")) {
        type_focus();
    } else if (word_is(&reader, "drain")) {
        begin_answer(answer);
        put_text(answer, drain() ? "drained" : "ended");
    } else if (word_is(&reader, "buffer")) {
        const SHORT width = short_number(&reader);
        const SHORT height = short_number(&reader);
        return SetConsoleScreenBufferSize(driven.output, COORD{width, height}) != 0;
    } else if (word_is(&reader, "window")) {
        SMALL_RECT window;
        window.Left = short_number(&reader);
        window.Top = short_number(&reader);
        window.Right = short_number(&reader);
        window.Bottom = short_number(&reader);
        return SetConsoleWindowInfo(driven.output, TRUE, &window) != 0;
    } else if (word_is(&reader, "cursor")) {
        const SHORT row = short_number(&reader);
        const SHORT column = short_number(&reader);
        return SetConsoleCursorPosition(driven.output, COORD{column, row}) != 0;
    } else if (word_is(&reader, "row")) {
        const SHORT row = short_number(&reader);
        write_row(row, rest(&reader));
    } else if (word_is(&reader, "await")) {
        const int row = await_row(rest(&reader));
        begin_answer(answer);
        if (row < 0) {
            put_text(answer, "ended");
        } else {
            put_text(answer, "row ");
            put_number(answer, row);
        }
    } else if (word_is(&reader, "pause")) {
        const bool seen = await_row(rest(&reader)) >= 0;
        const long long start = now_ms();
        type_focus();
        begin_answer(answer);
        if (!seen || !drain()) {
            put_text(answer, "ended");
        } else {
            put_text(answer, "pause ");
            put_number(answer, now_ms() - start);
        }
    } else {
        return false;
    }
    return true;
}

// Carries out every line of the file; false when it cannot.
bool run_file(const wchar_t* name) {
    const HANDLE file =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    static char text[max_command + 1];
    DWORD got = 0;
    const bool read = ReadFile(file, text, max_command, &got, nullptr) != 0;
    CloseHandle(file);
    if (!read) return false;
    text[got] = '\0';
    Line answer{};
    bool done = true;
    for (char* line = text; *line != '\0' && done;) {
        char* end = line;
        while (*end != '\0' && *end != '\n') ++end;
        const bool last = *end == '\0';
        *end = '\0';
        if (*line != '\0') done = run_line(line, &answer);
        line = last ? end : end + 1;
    }
    if (!done) return false;
    const HANDLE out = CreateFileW(answer_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    write_line(out, &answer);
    CloseHandle(out);
    return DeleteFileW(name) != 0;
}

bool exists(const wchar_t* name) {
    return GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
}

void write_report() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(driven.output, &info)) return;
    const HANDLE file = CreateFileW(report_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    Line line{};
    const SHORT width = info.dwSize.X > max_width ? static_cast<SHORT>(max_width) : info.dwSize.X;
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        wchar_t cells[max_width];
        DWORD got = 0;
        ReadConsoleOutputCharacterW(driven.output, cells, static_cast<DWORD>(width), COORD{0, row},
                                    &got);
        while (got > 0 && cells[got - 1] == L' ') --got;
        for (DWORD i = 0; i < got; ++i) {
            put_char(&line, cells[i] < 0x80 ? static_cast<char>(cells[i]) : '?');
        }
        write_line(file, &line);
    }
    put_text(&line, "window ");
    put_number(&line, info.srWindow.Left);
    put_char(&line, ' ');
    put_number(&line, info.srWindow.Top);
    put_char(&line, ' ');
    put_number(&line, info.srWindow.Right);
    put_char(&line, ' ');
    put_number(&line, info.srWindow.Bottom);
    write_line(file, &line);
    put_text(&line, "cursor ");
    put_number(&line, info.dwCursorPosition.Y);
    put_char(&line, ' ');
    put_number(&line, info.dwCursorPosition.X);
    write_line(file, &line);
    put_text(&line, "input ");
    put_number(&line, events_waiting());
    write_line(file, &line);
    CloseHandle(file);
}

}  // namespace

extern "C" [[noreturn]] void console_driver_entry() {
    driven.input = GetStdHandle(STD_INPUT_HANDLE);
    driven.output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (exists(setup_name) && !run_file(setup_name)) ExitProcess(helper_failed);
    PROCESS_INFORMATION program{};
    if (!start_program(&program)) ExitProcess(helper_failed + 1);
    driven.process = program.hProcess;
    while (WaitForSingleObject(program.hProcess, look_ms) == WAIT_TIMEOUT) {
        if (exists(command_name) && !run_file(command_name)) {
            TerminateProcess(program.hProcess, helper_failed + 2);
        }
    }
    const UINT status = finish_program(program);
    write_report();
    ExitProcess(status);
}
