// The primitives that each host supplies to the core. The core is written
// once; a host (Linux in src/runtime/posix, DOS in src/runtime/dos, Windows
// in src/runtime/windows, and the fake host of the unit tests) links its own
// definitions of these functions. None of them raises: failures come back as
// a Failure kind or a result value, and the core decides what they mean.
#ifndef VERSW_RUNTIME_HOST_H
#define VERSW_RUNTIME_HOST_H

#include <stdint.h>

#include "byte_string.h"
#include "runtime/failure.h"

namespace versw {

// ---- Types of the file calls ---------------------------------------------

// Access modes of an open, in the order the open tries them.
enum class Access : uint8_t { read_write, write_only, read_only };

// The host's own handle of an open file.
struct HostFile {
    int32_t handle;
};
// The handle of no open file; closing it does nothing and succeeds.
constexpr int32_t no_handle = -1;

// A name resolved by the host, ready for its file calls; NUL-terminated.
constexpr uint16_t max_host_path = 260;
struct HostPath {
    uint16_t length;
    char bytes[max_host_path + 1];
};

namespace host {

// ---- Process -------------------------------------------------------------

// 0 when the system can run the program, else the message number of the
// start-up failure that refuses it.
uint16_t system_refusal();
// Storage-device failures come back as Failure kinds instead of asking the
// user; undo_device_failures puts back what was there before, and does
// nothing when nothing was arranged.
void arrange_device_failures();
void undo_device_failures();
// False when the working memory for strings cannot be had.
bool reserve_string_memory();
[[noreturn]] void exit_process(uint8_t status);

// Where the main routine's call that returns to `return_address` lies, given
// the address at which the main routine starts.
struct CodeLocation {
    uint16_t base;
    uint16_t offset;
};
CodeLocation code_location(uintptr_t return_address, uintptr_t routine_start);

// ---- Standard streams ----------------------------------------------------

// True when the stream is the console itself (a terminal), not a file, pipe
// or other device.
bool stdout_is_console();
bool stdin_is_console();

// Writes bytes to standard output as they are. Bytes that cannot be written
// are lost; nothing is reported.
void write_stdout(const uint8_t* bytes, uint16_t count);

enum class StreamRead : uint8_t { byte, end, failed };
// Waits for one byte of standard input, or its end, or a failure.
StreamRead read_stdin_byte(uint8_t* byte);

// ---- Screen --------------------------------------------------------------

// Rows and columns are 1-based.
struct ScreenStart {
    uint16_t width;
    uint16_t height;
    uint16_t cursor_row;
    uint16_t cursor_column;
};

// Adopts the screen as found and reports its size and cursor. False when the
// screen cannot be addressed: the console then writes plain lines to
// standard output, and screen_end is not called.
bool screen_start(ScreenStart* found);
// How the screen stands after its size changed, or after another program
// may have written to it: its size now, and by how many rows the text on it
// has moved since the last screen call (negative: up), as the cursor shows.
struct ScreenChange {
    uint16_t width;
    uint16_t height;
    int16_t rows_moved;
};
// False when nothing of the kind happened since screen_start or the last
// call. The scrolling of all rows but the bottom one then follows the new
// size, and the text that was on the bottom row has been moved off it.
bool screen_changed(ScreenChange* change);
// Writes characters in the normal colours at a row and column; they all fit
// into that row.
void screen_write(uint16_t row, uint16_t column, const uint8_t* bytes, uint16_t count);
// Moves rows 2 to H-1 up by one, blanks row H-1 in the normal colours, and
// leaves row H as it is.
void screen_scroll_up();
void screen_hide_cursor();
// Everything written so far is shown before this returns.
void screen_flush();
// Undoes whatever screen_start set up; when the screen was touched, the
// cursor is shown again with its start-up shape and stands at row, column.
void screen_end(bool touched, uint16_t row, uint16_t column);

// ---- Keyboard ------------------------------------------------------------

// Makes the keyboard deliver keys one by one, unechoed, with nothing typed
// ahead lost and no key that interrupts the program; called in every run,
// also when standard input is redirected.
void keyboard_start();
// Puts back what keyboard_start changed.
void keyboard_end();

enum class KeyPoll : uint8_t { key, none, hang_up };
// Looks, without waiting, for a waiting key. `key` gets its key string
// (possibly empty, for a key that is discarded); hang_up when the keyboard
// is gone for good.
KeyPoll keyboard_poll(KeyString* key);
// Between two polls that found nothing: gives the time away until a key may
// be there, for a bounded time.
void keyboard_idle();
// The return prompt: discards every waiting key; waits for one key and
// consumes it, unechoed.
void keyboard_discard();
void keyboard_wait_key();
// The short pause before the return prompt's key wait.
void pause_briefly();

// ---- Files ---------------------------------------------------------------

// True where the file calls find a name under any case of its letters (DOS):
// the upper-cased name is then the path, and the core asks for no entry and
// no listing.
bool names_ignore_case();
// The path that the file calls use for a name of 1 to max_host_path bytes
// in the current directory. Fails when the path does not fit or the
// directory cannot be learned.
Failure file_path(const uint8_t* name, uint16_t length, HostPath* path);
// True when something of that name exists in the current directory: a
// file, a directory, a link (dangling or not). A failure to tell counts as
// nothing there.
bool entry_exists(const uint8_t* name, uint16_t length);
// The names of the current directory one by one, in the directory's own
// order. directory_scan_next gives the next name as bytes, NUL-terminated
// (names longer than max_host_path, or with characters that are no byte,
// are passed over), sets `got` false at the end, and fails when the
// directory cannot be listed to its end. directory_scan_end releases a
// listing that directory_scan_start opened; one listing at a time.
Failure directory_scan_start();
Failure directory_scan_next(HostPath* name, bool* got);
void directory_scan_end();

// Opens an existing file with no sharing restriction and no lock; never
// creates or truncates.
Failure file_open(const HostPath& path, Access access, HostFile* file);
// Creates the file, empty, as an ordinary file, and leaves it open. A file
// of that name that already exists (one that appeared since the open found
// none) is neither truncated nor opened: the result is success, with
// `file` set to no_handle.
Failure file_create(const HostPath& path, HostFile* file);

// The outcome of a read or write at an offset from the start of the file.
// `at_offset`: the position could not be set, and nothing moved.
struct Transfer {
    Failure failure;
    bool at_offset;
    uint16_t transferred;
};
// Reads up to `count` bytes at `offset`; `transferred` is fewer than asked
// only at the end of the file. An offset beyond the end is no failure.
Transfer file_read_at(HostFile file, uint32_t offset, uint8_t* buffer, uint16_t count);
// Writes the bytes at `offset`; `transferred` is fewer than asked without a
// failure when the medium took no more. A count of 0 writes nothing and
// changes nothing.
Transfer file_write_at(HostFile file, uint32_t offset, const uint8_t* buffer, uint16_t count);
// The handle is released whatever the result; no_handle is left alone.
Failure file_close(HostFile file);

}  // namespace host
}  // namespace versw

#endif
