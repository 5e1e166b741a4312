/*
 * Opens, reads, writes and closes files by number, and turns each failure into a raised error.
 * binary_open fills an entry of the open_files table, the one state shared here; the read and
 * write look it up through checked_open_file, and closing clears it. Host calls report a Failure,
 * which fail_if pairs with the step under way to pick the error number. Since raising does not
 * return, code after a check can rely on its success.
 */
#include "map_header.h"

#include "runtime/error_numbers.h"
#include "runtime/error_table.h"
#include "runtime/host.h"
#include "runtime/name_lookup.h"
#include "runtime/program_end.h"

namespace versw {
namespace {

constexpr uint16_t highest_file_number = 255;
constexpr Access access_order[] = {Access::read_write, Access::write_only, Access::read_only};

// The access and file fields mean something only while open is true; closing leaves their old
// values in place.
struct OpenFile {
    bool open;
    Access access;
    HostFile file;
};

// Indexed by file number; entry 0 is never used.
OpenFile open_files[highest_file_number + 1];

[[noreturn]] void raise_for(FileStep step, Failure kind) {
    raise_error(error_number_for(step, kind));
}

void fail_if(FileStep step, Failure kind) {
    if (kind != Failure::none) raise_for(step, kind);
}

// Only these two failures can depend on the access asked for, so only they make another attempt
// worthwhile.
constexpr bool falls_back(Failure kind) {
    return kind == Failure::access_denied || kind == Failure::lock_conflict;
}

// Read and write, then write only, then read only: the first access that is
// not denied. Returns the failure of the last attempt.
Failure open_with_fallback(const HostPath& path, HostFile* file, Access* access) {
    Failure last = Failure::none;
    for (Access mode : access_order) {
        last = host::file_open(path, mode, file);
        if (last == Failure::none) {
            *access = mode;
            return last;
        }
        // A missing file leaves here on the first attempt, which lets binary_open go on to create
        // it.
        if (!falls_back(last)) return last;
    }
    return last;
}

// Closes the new file again, so that binary_open can reopen it by the same access order as a file
// that was already there.
void create_empty_file(const HostPath& path) {
    HostFile created{no_handle};
    fail_if(FileStep::create, host::file_create(path, &created));
    fail_if(FileStep::close, host::file_close(created));
}

void resolve_name(Text name, HostPath* path) {
    // The length is checked before the copy below, which has room for max_host_path bytes.
    if (name.length == 0 || name.length > max_host_path) raise_error(error::bad_file_name);
    uint8_t upper[max_host_path];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name.bytes);
    upper_case_bytes(bytes, name.length, upper);
    // The lookup is given the name both as written and in upper case; for "maphead.vrx" the second
    // is "MAPHEAD.VRX".
    fail_if(FileStep::resolve, find_file_name(bytes, upper, name.length, path));
}

// The position is checked before the file number, so a call with both wrong raises the record
// number error.
OpenFile& checked_open_file(uint16_t file_number, int32_t position) {
    if (position < 1) raise_error(error::bad_record_number);
    if (!is_file_open(file_number)) raise_error(error::bad_file_name_or_number);
    return open_files[file_number];
}

// Turns a position counted from 1 into an offset counted from 0. The position must already have
// passed checked_open_file, as 0 would wrap to the largest offset.
uint32_t offset_of(int32_t position) {
    return static_cast<uint32_t>(position - 1);
}

// A position that could not be set fails as the seek it stands for.
void fail_if_transfer(FileStep step, const host::Transfer& result) {
    fail_if(result.at_offset ? FileStep::seek : step, result.failure);
}

// Releases the number first, so that a failing close cannot be met again.
Failure release_and_close(uint16_t file_number) {
    open_files[file_number].open = false;
    return host::file_close(open_files[file_number].file);
}

}  // namespace

bool is_file_open(uint16_t file_number) {
    return file_number >= 1 && file_number <= highest_file_number && open_files[file_number].open;
}

// Only marks the entries free and closes nothing, so it belongs before the first open.
void reset_open_files() {
    for (OpenFile& entry : open_files) entry.open = false;
}

[[gnu::noinline]] void binary_open(Text name, uint16_t file_number) {
    VERSW_NOTE_CALL_SITE();
    if (file_number < 1 || file_number > highest_file_number) {
        raise_error(error::bad_file_name_or_number);
    }
    if (open_files[file_number].open) raise_error(error::file_already_open);

    HostPath path;
    resolve_name(name, &path);
    // Built locally and put in the table only at the end, so a failed open leaves the number free.
    OpenFile entry{true, Access::read_write, HostFile{no_handle}};
    Failure kind = open_with_fallback(path, &entry.file, &entry.access);
    // Only a missing file is created. Any other failure is raised, and so is a second "not found"
    // at the reopening.
    if (kind == Failure::not_found) {
        create_empty_file(path);
        fail_if(FileStep::reopen, open_with_fallback(path, &entry.file, &entry.access));
    } else {
        fail_if(FileStep::open, kind);
    }
    open_files[file_number] = entry;
}

[[gnu::noinline]] void positioned_read(uint16_t file_number, int32_t position, uint8_t* buffer,
                                       uint16_t length) {
    VERSW_NOTE_CALL_SITE();
    const OpenFile& entry = checked_open_file(file_number, position);
    const host::Transfer read = host::file_read_at(entry.file, offset_of(position), buffer, length);
    fail_if_transfer(FileStep::read, read);
    // A read past the end of the file is no error: with 1 of 4 bytes transferred, the other 3 are
    // set to zero, and the caller never sees stale buffer contents.
    for (uint16_t i = read.transferred; i < length; ++i) buffer[i] = 0;
}

[[gnu::noinline]] void positioned_write(uint16_t file_number, int32_t position,
                                        const uint8_t* buffer, uint16_t length) {
    VERSW_NOTE_CALL_SITE();
    const OpenFile& entry = checked_open_file(file_number, position);
    host::Transfer written = host::file_write_at(entry.file, offset_of(position), buffer, length);
    // Fewer bytes than asked: the medium took no more.
    if (written.failure == Failure::none && written.transferred < length) {
        // Lets a short write take the same path as a full medium reported by the host.
        written.failure = Failure::medium_full;
    }
    if (written.failure == Failure::medium_full) {
        // The file keeps what fitted; its close is the last thing that can
        // still save it, whatever that close says.
        release_and_close(file_number);
    }
    // Comes after the release above, because raising does not return and the file would otherwise
    // still be marked open.
    fail_if_transfer(FileStep::write, written);
}

void close_open_files() {
    for (uint16_t number = 1; number <= highest_file_number; ++number) {
        // A failing close ends the loop by raising, but its number is already released, so a later
        // call carries on with the files that remain.
        if (open_files[number].open) fail_if(FileStep::close, release_and_close(number));
    }
}

[[gnu::noinline]] void close_all() {
    VERSW_NOTE_CALL_SITE();
    close_open_files();
}

// Shifts the unsigned bits, so the byte order does not depend on the machine: 8 gives 08 00 00 00,
// and -1 gives four FF bytes.
LongBytes long_to_bytes(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return LongBytes{{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                      static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)}};
}

void fixed_length_assign(const uint8_t* source, uint16_t source_length, uint8_t* destination,
                         uint16_t destination_length) {
    for (uint16_t i = 0; i < destination_length; ++i) {
        destination[i] = i < source_length ? source[i] : static_cast<uint8_t>(' ');
    }
}

// The image is exactly as long as the entry, so the assignment neither cuts nor pads it with
// blanks.
void set_entry_from_integer(int32_t value, FieldBuffer* field) {
    const LongBytes image = long_to_bytes(value);
    fixed_length_assign(image.bytes, sizeof image.bytes, field->bytes, entry_length);
}

}  // namespace versw
