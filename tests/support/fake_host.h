// A scripted host for the core's unit tests: an in-memory map header file,
// scripted failures, a character grid for the screen, a queue of keys, and
// a log of the calls that mark the order of the end.
#ifndef VERSW_TESTS_UNIT_FAKE_HOST_H
#define VERSW_TESTS_UNIT_FAKE_HOST_H

#include <csetjmp>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/host.h"

namespace versw_test {

using versw::Access;
using versw::Failure;
using versw::KeyString;

// Host calls that a test can make fail, by name and count.
// resolve: the path of a name; scan_start and scan: the listing of the
// directory, its start and its names (a failure after the last name).
enum class Call {
    resolve,
    scan_start,
    scan,
    open_rw,
    open_wo,
    open_ro,
    create,
    seek,
    read,
    write,
    close
};

struct FakeHost {
    // Standard streams.
    bool stdout_console = false;
    bool stdin_console = false;
    std::string stdin_bytes;
    bool stdin_fails = false;  // after stdin_bytes are used up

    // Start.
    uint16_t refusal = 0;
    bool memory = true;

    // The map header file; nullopt when it is missing. Its name in the
    // directory is `file_name`; `directory` lists the other names, in the
    // order a listing gives them (the file's own name comes last).
    std::optional<std::vector<uint8_t>> file;
    std::string file_name = "maphead.vrx";
    std::vector<std::string> directory;
    bool names_ignore_case = false;
    // The path of every open and create, in order; and the listings made.
    std::vector<std::string> paths;
    int listings = 0;
    // A failure for the first `count` calls of a kind (count 0: every call).
    struct Scripted {
        Failure kind;
        int remaining;
    };
    std::map<Call, Scripted> failures;
    int write_limit = -1;  // bytes a write stores at most; -1: all
    bool create_leaves_file_missing = false;

    // Screen.
    bool screen = false;
    int width = 80;
    int height = 25;
    int start_row = 1;
    int start_column = 1;
    std::vector<std::string> grid;
    // The screen's next change, reported by the next screen_changed call:
    // the new size (the grid follows it) and the rows the text moved.
    std::optional<versw::host::ScreenChange> change;
    bool cursor_hidden = false;
    int end_row = 0;
    int end_column = 0;

    // Keyboard: polls take these in order; an empty key string is a poll
    // that found a key to discard. When the queue is empty, polls find
    // nothing; after `idle_polls_before_hang_up` such polls (-1: never),
    // every further poll finds the terminal hung up.
    std::deque<KeyString> keys;
    int idle_polls_before_hang_up = -1;

    // What happened: the bytes written, and each write to standard output.
    std::string out;
    std::vector<std::string> writes;
    int entry_checks = 0;
    std::vector<std::string> log;
    int polls = 0;
    int idles = 0;
    int exit_status = -1;
    std::jmp_buf jump;

    FakeHost();
    void fail(Call call, Failure kind, int count = 0) { failures[call] = Scripted{kind, count}; }
    bool logged(const std::string& entry) const;
    // Position of the first log entry that starts with `prefix`, or -1.
    int log_index(const std::string& prefix) const;
    std::string row(int number) const { return grid.at(static_cast<size_t>(number - 1)); }
    void fill_screen(char ch);
};

// Runs the start sequence on the host; returns the exit status.
int run_program(FakeHost& host);

}  // namespace versw_test

#endif
