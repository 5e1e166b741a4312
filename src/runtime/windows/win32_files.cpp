// File primitives of the Windows host: what the name lookup asks of the
// directory, and the calls of the map header patch, through CreateFileW and
// the handle calls.
#include <windows.h>

#include "runtime/host.h"
#include "runtime/pc/cp437.h"
#include "runtime/windows/win32_errors.h"

namespace versw {
namespace host {
namespace {

using windows::failure_from_error;

// Read and write sharing: nothing that the program opens is closed to
// others, and an open never waits for a lock.
constexpr DWORD share_read_write = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD access_rights[] = {GENERIC_READ | GENERIC_WRITE, GENERIC_WRITE, GENERIC_READ};

// A name the Windows calls take: each byte as its code page 437 character.
struct WideName {
    wchar_t units[max_host_path + 1];
};

WideName wide_name(const HostPath& path) {
    WideName wide;
    for (uint16_t i = 0; i < path.length; ++i) {
        wide.units[i] =
            static_cast<wchar_t>(pc::cp437_to_unicode(static_cast<uint8_t>(path.bytes[i])));
    }
    wide.units[path.length] = L'\0';
    return wide;
}

void set_path(HostPath* path, const uint8_t* bytes, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) path->bytes[i] = static_cast<char>(bytes[i]);
    path->bytes[length] = '\0';
    path->length = length;
}

// The one listing of the current directory that a lookup makes; the first
// entry arrives with the handle.
struct Listing {
    HANDLE search;
    bool first_pending;
    WIN32_FIND_DATAW entry;
};
Listing listing;

// A name the core can compare: only names whose characters are all below
// 80h, as bytes; the name of the map header file is one of them.
bool byte_name(const wchar_t* units, HostPath* name) {
    uint16_t length = 0;
    for (; units[length] != L'\0'; ++length) {
        if (length == max_host_path || units[length] >= 0x80) return false;
        name->bytes[length] = static_cast<char>(units[length]);
    }
    name->bytes[length] = '\0';
    name->length = length;
    return true;
}

HANDLE handle_of(HostFile file) {
    return LongToHandle(file.handle);
}

// The position of the next read or write; the handle's own position, so
// that a pipe or a device that has none fails here as a seek.
Failure seek_to(HostFile file, uint32_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (SetFilePointerEx(handle_of(file), distance, nullptr, FILE_BEGIN)) return Failure::none;
    return failure_from_error(GetLastError(), FileCall::seek);
}

Failure opened(HANDLE handle, FileCall call, HostFile* file) {
    if (handle == INVALID_HANDLE_VALUE) return failure_from_error(GetLastError(), call);
    file->handle = HandleToLong(handle);
    return Failure::none;
}

}  // namespace

// Names on Windows ignore case in most directories, but not in every one:
// the core looks for the name as a directory with case-sensitive names
// needs it.
bool names_ignore_case() {
    return false;
}

Failure file_path(const uint8_t* name, uint16_t length, HostPath* path) {
    set_path(path, name, length);
    return Failure::none;
}

bool entry_exists(const uint8_t* name, uint16_t length) {
    HostPath path;
    set_path(&path, name, length);
    return GetFileAttributesW(wide_name(path).units) != INVALID_FILE_ATTRIBUTES;
}

// A directory without a single entry reports "file not found", which the
// table takes as an empty listing.
Failure directory_scan_start() {
    listing.search = FindFirstFileW(L"*", &listing.entry);
    listing.first_pending = listing.search != INVALID_HANDLE_VALUE;
    if (listing.search != INVALID_HANDLE_VALUE) return Failure::none;
    return failure_from_error(GetLastError(), FileCall::scan);
}

Failure directory_scan_next(HostPath* name, bool* got) {
    *got = false;
    if (listing.search == INVALID_HANDLE_VALUE) return Failure::none;
    for (;;) {
        if (!listing.first_pending && !FindNextFileW(listing.search, &listing.entry)) {
            const DWORD error = GetLastError();
            return error == windows::error_no_more_files
                       ? Failure::none
                       : failure_from_error(error, FileCall::scan);
        }
        listing.first_pending = false;
        if (byte_name(listing.entry.cFileName, name)) {
            *got = true;
            return Failure::none;
        }
    }
}

void directory_scan_end() {
    if (listing.search != INVALID_HANDLE_VALUE) FindClose(listing.search);
    listing.search = INVALID_HANDLE_VALUE;
}

Failure file_open(const HostPath& path, Access access, HostFile* file) {
    const HANDLE handle =
        CreateFileW(wide_name(path).units, access_rights[static_cast<int>(access)],
                    share_read_write, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return opened(handle, FileCall::open, file);
}

// CREATE_NEW: an existing file, even one that appeared a moment ago, is
// never created anew; it is simply opened next.
Failure file_create(const HostPath& path, HostFile* file) {
    const HANDLE handle = CreateFileW(wide_name(path).units, GENERIC_WRITE, share_read_write,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == windows::error_file_exists) {
        file->handle = no_handle;
        return Failure::none;
    }
    return opened(handle, FileCall::create, file);
}

Transfer file_read_at(HostFile file, uint32_t offset, uint8_t* buffer, uint16_t count) {
    const Failure positioned = seek_to(file, offset);
    if (positioned != Failure::none) return Transfer{positioned, true, 0};
    uint16_t done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(handle_of(file), buffer + done, count - done, &got, nullptr)) {
            return Transfer{failure_from_error(GetLastError(), FileCall::read), false, done};
        }
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    return Transfer{Failure::none, false, done};
}

Transfer file_write_at(HostFile file, uint32_t offset, const uint8_t* buffer, uint16_t count) {
    const Failure positioned = seek_to(file, offset);
    if (positioned != Failure::none) return Transfer{positioned, true, 0};
    uint16_t done = 0;
    while (done < count) {
        DWORD put = 0;
        if (!WriteFile(handle_of(file), buffer + done, count - done, &put, nullptr)) {
            return Transfer{failure_from_error(GetLastError(), FileCall::write), false, done};
        }
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    return Transfer{Failure::none, false, done};
}

Failure file_close(HostFile file) {
    if (file.handle == no_handle) return Failure::none;
    if (CloseHandle(handle_of(file))) return Failure::none;
    return failure_from_error(GetLastError(), FileCall::close);
}

}  // namespace host
}  // namespace versw
