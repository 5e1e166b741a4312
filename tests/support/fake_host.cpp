/*
 * Stands in for the host layer with memory only, so that the whole start sequence runs inside a
 * test without a terminal, real files or the end of the process. run_program points a file-wide
 * pointer at the test's FakeHost; the host functions take their scripted answers from it and leave
 * their traces in its log, output and counters. An exit jumps back into run_program, which clears
 * the pointer and returns the status. Since the pointer and the open directory listing are shared
 * by the whole file, only one host can be in use at a time.
 */
#include "fake_host.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "runtime/start_sequence.h"

namespace versw_test {
namespace {

// Not owned. The host functions use it without a null check, so they may be called only during
// run_program or after activate_for_test.
FakeHost* active = nullptr;
constexpr int fake_handle = 7;

// The scripted failure for this call, if one is due.
Failure scripted(Call call) {
    auto found = active->failures.find(call);
    if (found == active->failures.end()) return Failure::none;
    FakeHost::Scripted& entry = found->second;
    if (entry.remaining < 0) return Failure::none;
    const Failure kind = entry.kind;
    // A count of 0 means failing on every call, so a used-up entry becomes -1 instead. With 2, the
    // first call leaves 1 and fails, the second reaches 0, is set to -1 and still fails, and the
    // third succeeds.
    if (entry.remaining > 0 && --entry.remaining == 0) entry.remaining = -1;
    return kind;
}

Call open_call(Access access) {
    switch (access) {
        case Access::read_write:
            return Call::open_rw;
        case Access::write_only:
            return Call::open_wo;
        default:
            return Call::open_ro;
    }
}

struct OpenState {
    Access access = Access::read_write;
} open_state;

}  // namespace

FakeHost::FakeHost() {}

bool FakeHost::logged(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

int FakeHost::log_index(const std::string& prefix) const {
    for (size_t i = 0; i < log.size(); ++i) {
        // rfind from position 0 can match only at the start, so "open 0" also finds "open 0
        // refused". The index lets tests compare the order of two events.
        if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
}

void FakeHost::fill_screen(char ch) {
    grid.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), ch));
}

int run_program(FakeHost& host) {
    active = &host;
    // A grid the test has filled beforehand stays as it is.
    if (host.grid.empty()) host.fill_screen('.');
    // setjmp answers 0 on the direct call and 1 when exit_process jumps back, so the sequence
    // starts once and both ways out reach the cleanup below.
    if (setjmp(host.jump) == 0) versw::start_sequence();
    active = nullptr;
    return host.exit_status;
}

}  // namespace versw_test

namespace versw {
namespace host {

using versw_test::active;
using versw_test::Call;
using versw_test::scripted;

uint16_t system_refusal() {
    return active->refusal;
}
void arrange_device_failures() {
    active->log.push_back("arrange devices");
}
void undo_device_failures() {
    active->log.push_back("undo devices");
}
bool reserve_string_memory() {
    return active->memory;
}

[[noreturn]] void exit_process(uint8_t status) {
    active->exit_status = status;
    active->log.push_back("exit " + std::to_string(status));
    // longjmp runs no destructors on its way, and it needs the setjmp of a run_program that is
    // still active; a test that used only activate_for_test must not get here.
    std::longjmp(active->jump, 1);
}

CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start) {
    // The base is fixed and the offset is the distance into the routine, cut to 16 bits: a return
    // address of 0x5012 in a routine at 0x5000 gives 1234:0012.
    return CodeLocation{0x1234, static_cast<uint16_t>(return_address - routine_start)};
}

bool stdout_is_console() {
    return active->stdout_console;
}
bool stdin_is_console() {
    return active->stdin_console;
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    // out joins everything, including what screen_write shows, while writes keeps each call apart,
    // so a test can see how the output was divided.
    active->out.append(reinterpret_cast<const char*>(bytes), count);
    active->writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
}

StreamRead read_stdin_byte(uint8_t* byte) {
    ++active->polls;
    if (active->stdin_bytes.empty())
        return active->stdin_fails ? StreamRead::failed : StreamRead::end;
    *byte = static_cast<uint8_t>(active->stdin_bytes.front());
    active->stdin_bytes.erase(0, 1);
    return StreamRead::byte;
}

bool screen_start(ScreenStart* found) {
    if (!active->screen) return false;
    active->log.push_back("screen start");
    *found = ScreenStart{
        static_cast<uint16_t>(active->width), static_cast<uint16_t>(active->height),
        static_cast<uint16_t>(active->start_row), static_cast<uint16_t>(active->start_column)};
    return true;
}

bool screen_changed(ScreenChange* change) {
    if (!active->change) return false;
    *change = *active->change;
    // A change is reported once; the next call answers false until the test sets another.
    active->change.reset();
    active->width = change->width;
    active->height = change->height;
    auto& grid = active->grid;
    // Only a negative count moves the picture: -2 drops the two top rows and the rest move up. The
    // resizing below then adds blank rows at the bottom or cuts them there, and fits each line to
    // the new width.
    for (int moved = change->rows_moved; moved < 0 && !grid.empty(); ++moved) {
        grid.erase(grid.begin());
    }
    grid.resize(change->height, std::string(change->width, ' '));
    for (std::string& line : grid) line.resize(change->width, ' ');
    active->log.push_back("screen changed");
    return true;
}

void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count) {
    // Rows and columns count from 1, the grid from 0. With a width of 80, two bytes at column 79
    // just fit (78 + 2); at() throws for a row outside the grid.
    std::string& line = active->grid.at(row - 1u);
    EXPECT_LE(column - 1u + count, line.size()) << "a write beyond the row";
    EXPECT_LT(row, active->height) << "a write to the bottom row";
    line.replace(column - 1u, count, reinterpret_cast<const char*>(bytes), count);
    active->out.append(reinterpret_cast<const char*>(bytes), count);
}

void screen_scroll_up() {
    auto& grid = active->grid;
    // The index of the row above the bottom one: 23 for a height of 25. The bottom row, which
    // screen_write may not touch either, does not scroll.
    const size_t last = static_cast<size_t>(active->height - 2);
    for (size_t r = 0; r < last; ++r) grid[r] = grid[r + 1];
    grid[last] = std::string(static_cast<size_t>(active->width), ' ');
    active->log.push_back("scroll");
}

void screen_hide_cursor() {
    active->cursor_hidden = true;
    active->log.push_back("hide cursor");
}
void screen_flush() {}

void screen_end(bool touched, uint16_t row, uint16_t column) {
    if (touched) active->cursor_hidden = false;
    active->end_row = row;
    active->end_column = column;
    active->log.push_back("screen end");
}

void keyboard_start() {
    active->log.push_back("keyboard start");
}
void keyboard_end() {
    active->log.push_back("keyboard end");
}

KeyPoll keyboard_poll(KeyString* key) {
    ++active->polls;
    if (active->keys.empty()) {
        // Queued keys come first. After them, 0 means a hang-up at once, 2 gives none twice and
        // then the hang-up, and a negative value gives none forever.
        if (active->idle_polls_before_hang_up == 0) return KeyPoll::hang_up;
        if (active->idle_polls_before_hang_up > 0) --active->idle_polls_before_hang_up;
        return KeyPoll::none;
    }
    *key = active->keys.front();
    active->keys.pop_front();
    return KeyPoll::key;
}

void keyboard_idle() {
    ++active->idles;
}
void keyboard_discard() {
    active->keys.clear();
    active->log.push_back("discard keys");
}
void keyboard_wait_key() {
    active->log.push_back("wait key");
}
void pause_briefly() {
    active->log.push_back("pause");
}

bool names_ignore_case() {
    return active->names_ignore_case;
}

Failure file_path(const uint8_t* name, uint16_t length, HostPath* path) {
    // The path is filled in before the scripted result is looked up, so it is complete even when a
    // failure is returned. The buffer needs room for length bytes and the final zero.
    std::memcpy(path->bytes, name, length);
    path->bytes[length] = '\0';
    path->length = length;
    return scripted(Call::resolve);
}

bool entry_exists(const uint8_t* bytes, uint16_t length) {
    ++active->entry_checks;
    const std::string name(reinterpret_cast<const char*>(bytes), length);
    const auto& names = active->directory;
    return (active->file && name == active->file_name) ||
           std::find(names.begin(), names.end(), name) != names.end();
}

namespace {
struct FakeListing {
    bool open = false;
    std::vector<std::string> names;
    size_t next = 0;
} listing;
}  // namespace

Failure directory_scan_start() {
    EXPECT_FALSE(listing.open) << "a second listing while one is open";
    const Failure kind = scripted(Call::scan_start);
    // A refused start leaves no listing open, so no directory_scan_end belongs to it.
    if (kind != Failure::none) return kind;
    ++active->listings;
    // The names are copied, so files created during the scan do not turn up in it.
    listing = FakeListing{true, active->directory, 0};
    if (active->file) listing.names.push_back(active->file_name);
    return Failure::none;
}

Failure directory_scan_next(HostPath* name, bool* got) {
    EXPECT_TRUE(listing.open);
    *got = false;
    // Success with got still false means the end of the list. A scripted scan failure therefore
    // appears only after all names were delivered.
    if (listing.next == listing.names.size()) return scripted(Call::scan);
    const std::string& entry = listing.names[listing.next++];
    std::memcpy(name->bytes, entry.data(), entry.size());
    name->bytes[entry.size()] = '\0';
    name->length = static_cast<uint16_t>(entry.size());
    *got = true;
    return Failure::none;
}

void directory_scan_end() {
    EXPECT_TRUE(listing.open);
    listing.open = false;
}

Failure file_open(const HostPath& path, Access access, HostFile* file) {
    active->paths.push_back(path.bytes);
    const Failure kind = scripted(versw_test::open_call(access));
    // Both kinds of refusal, scripted and missing file, get the same suffix; a scripted one
    // decides the result first.
    active->log.push_back("open " + std::to_string(static_cast<int>(access)) +
                          (kind == Failure::none && active->file ? "" : " refused"));
    if (kind != Failure::none) return kind;
    if (!active->file) return Failure::not_found;
    versw_test::open_state.access = access;
    file->handle = versw_test::fake_handle;
    return Failure::none;
}

Failure file_create(const HostPath& path, HostFile* file) {
    active->paths.push_back(path.bytes);
    active->log.push_back("create");
    const Failure kind = scripted(Call::create);
    if (kind != Failure::none) return kind;
    // The fake holds a single file, so creating one replaces both its name and its contents with
    // an empty file. With the flag set, creation succeeds but changes nothing, and a later open
    // can still answer not_found.
    if (!active->create_leaves_file_missing) {
        active->file.emplace();
        active->file_name = path.bytes;
    }
    // Differs from the handle of file_open, which is the one reads and writes expect: a created
    // file has to be opened before data goes through it.
    file->handle = versw_test::fake_handle + 1;
    return Failure::none;
}

Transfer file_read_at(HostFile file, uint32_t offset, uint8_t* buffer, uint16_t count) {
    EXPECT_EQ(file.handle, versw_test::fake_handle);
    const Failure positioned = scripted(Call::seek);
    // The true tells a failed positioning from a failed read; in that case the scripted read
    // failure is not consumed.
    if (positioned != Failure::none) return Transfer{positioned, true, 0};
    const Failure kind = scripted(Call::read);
    if (kind != Failure::none) return Transfer{kind, false, 0};
    const std::vector<uint8_t>& data = *active->file;
    uint16_t transferred = 0;
    // Stops at the end of the data without a failure: 4 bytes asked for at offset 8 of a 10-byte
    // file give 2, and at offset 10 or beyond 0.
    while (transferred < count && offset + transferred < data.size()) {
        buffer[transferred] = data[offset + transferred];
        ++transferred;
    }
    return Transfer{Failure::none, false, transferred};
}

Transfer file_write_at(HostFile file, uint32_t offset, const uint8_t* buffer, uint16_t count) {
    EXPECT_EQ(file.handle, versw_test::fake_handle);
    const Failure positioned = scripted(Call::seek);
    if (positioned != Failure::none) return Transfer{positioned, true, 0};
    const Failure kind = scripted(Call::write);
    if (kind != Failure::none) return Transfer{kind, false, 0};
    std::vector<uint8_t>& data = *active->file;
    // A negative limit means none. A limit of 3 for 8 bytes stores 3 and still reports no failure,
    // which is how a full disk looks to the caller.
    const uint16_t stored = active->write_limit < 0
                                ? count
                                : static_cast<uint16_t>(std::min<int>(count, active->write_limit));
    // A write beyond the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make
    // it 8 long, with bytes 4 and 5 zero.
    if (data.size() < offset + stored) data.resize(offset + stored, 0);
    std::copy(buffer, buffer + stored, data.begin() + offset);
    active->log.push_back("write");
    return Transfer{Failure::none, false, stored};
}

Failure file_close(HostFile file) {
    active->log.push_back("close " + std::to_string(file.handle));
    return scripted(Call::close);
}

}  // namespace host
}  // namespace versw

namespace versw_test {
// For tests that call host functions directly. The pointer stays set afterwards, so the host has
// to outlive those calls.
void activate_for_test(FakeHost& host) {
    active = &host;
}
}  // namespace versw_test
