// SCREEN.DAT as DOSTEST D writes it: the text video memory, the cursor and
// a few settings, read back for the tests.
#ifndef VERSW_TESTS_DOS_SCREEN_DUMP_H
#define VERSW_TESTS_DOS_SCREEN_DUMP_H

#include <regex>
#include <string>
#include <vector>

struct Cell {
    unsigned char character;
    unsigned char attribute;
    bool operator==(const Cell& other) const {
        return character == other.character && attribute == other.attribute;
    }
};

struct Dump {
    int columns, rows, cursor_row, cursor_column, shape_start, shape_end;
    int break_checking, keys_waiting;
    int seen_shape;  // by a resident DOSTEST T, 0xFFFF without one
    std::vector<Cell> cells;
};

constexpr size_t kDumpHeader = 12;

inline bool parse_dump(const std::string& bytes, Dump* dump) {
    if (bytes.size() < kDumpHeader) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    *dump = Dump{byte(0), byte(1), byte(2),
                 byte(3), byte(4), byte(5),
                 byte(8), byte(9), byte(10) << 8 | byte(11),
                 {}};
    for (size_t i = kDumpHeader; i + 1 < bytes.size(); i += 2)
        dump->cells.push_back(Cell{byte(i), byte(i + 1)});
    return true;
}

// The characters of each row, trailing blanks dropped.
inline std::vector<std::string> screen_rows(const Dump& dump, int columns) {
    std::vector<std::string> rows;
    const size_t width = static_cast<size_t>(columns);
    for (size_t start = 0; start + width <= dump.cells.size(); start += width) {
        std::string text;
        for (size_t c = 0; c < width; ++c)
            text += static_cast<char>(dump.cells[start + c].character);
        rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return rows;
}

// The report's line as the screen shows it, whatever the address digits.
inline bool is_report_row(const std::string& row, const std::string& message) {
    return std::regex_match(
        row, std::regex(message + " in module VERSW    at address [0-9A-F]{4}:[0-9A-F]{4}"));
}

#endif
