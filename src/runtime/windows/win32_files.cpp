// File primitives of the Windows host: the name lookup and the calls of the
// map header patch, through CreateFileW and the handle calls.
#include <windows.h>

#include "runtime/host.h"
#include "runtime/pc/cp437.h"
#include "win32_errors.h"

namespace versw {
namespace host {
namespace {

using windows::failure_from_error;
using windows::FileCall;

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

bool entry_exists(const HostPath& path) {
    return GetFileAttributesW(wide_name(path).units) != INVALID_FILE_ATTRIBUTES;
}

bool same_name_ignoring_case(const wchar_t* entry, const uint8_t* upper, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) {
        if (entry[i] == L'\0' || entry[i] >= 0x80) return false;
        if (upper_case_byte(static_cast<uint8_t>(entry[i])) != upper[i]) return false;
    }
    return entry[length] == L'\0';
}

bool sorts_before(const wchar_t* entry, const HostPath& path) {
    for (uint16_t i = 0; i < path.length; ++i) {
        const wchar_t other = static_cast<wchar_t>(static_cast<uint8_t>(path.bytes[i]));
        if (entry[i] != other) return entry[i] < other;
    }
    return false;
}

// Only a directory with case-sensitive names gets here. Among the names
// that differ from the wanted one only in case, the one that sorts first,
// whatever order the directory lists them in. A directory that cannot be
// listed to its end fails the lookup: what it holds is not known.
Failure scan_for_name(const uint8_t* upper, uint16_t length, HostPath* path, bool* found) {
    *found = false;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(L"*", &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == windows::error_file_not_found) return Failure::none;
        return failure_from_error(error, FileCall::scan);
    }
    do {
        if (!same_name_ignoring_case(entry.cFileName, upper, length)) continue;
        if (!*found || sorts_before(entry.cFileName, *path)) {
            for (uint16_t i = 0; i < length; ++i) {
                path->bytes[i] = static_cast<char>(entry.cFileName[i]);
            }
            path->bytes[length] = '\0';
            path->length = length;
            *found = true;
        }
    } while (FindNextFileW(search, &entry));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error == windows::error_no_more_files) return Failure::none;
    return failure_from_error(error, FileCall::scan);
}

HANDLE handle_of(HostFile file) {
    return LongToHandle(file.handle);
}

Failure opened(HANDLE handle, FileCall call, HostFile* file) {
    if (handle == INVALID_HANDLE_VALUE) return failure_from_error(GetLastError(), call);
    file->handle = HandleToLong(handle);
    return Failure::none;
}

}  // namespace

// The exact name, then the upper-cased one, then a scan of the directory;
// a file that is missing is created under the upper-cased name.
Failure file_resolve(const uint8_t* name, const uint8_t* upper, uint16_t length, HostPath* path) {
    if (length > max_host_path) return Failure::other;
    set_path(path, name, length);
    if (entry_exists(*path)) return Failure::none;
    set_path(path, upper, length);
    if (entry_exists(*path)) return Failure::none;
    HostPath match;
    bool found = false;
    const Failure kind = scan_for_name(upper, length, &match, &found);
    if (found && kind == Failure::none) *path = match;
    return kind;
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

Failure file_seek(HostFile file, uint32_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_of(file), distance, nullptr, FILE_BEGIN)) {
        return failure_from_error(GetLastError(), FileCall::seek);
    }
    return Failure::none;
}

Failure file_read(HostFile file, uint8_t* buffer, uint16_t count, uint16_t* transferred) {
    uint16_t done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(handle_of(file), buffer + done, count - done, &got, nullptr)) {
            *transferred = done;
            return failure_from_error(GetLastError(), FileCall::read);
        }
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    *transferred = done;
    return Failure::none;
}

Failure file_write(HostFile file, const uint8_t* buffer, uint16_t count, uint16_t* transferred) {
    uint16_t done = 0;
    while (done < count) {
        DWORD put = 0;
        if (!WriteFile(handle_of(file), buffer + done, count - done, &put, nullptr)) {
            *transferred = done;
            return failure_from_error(GetLastError(), FileCall::write);
        }
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    *transferred = done;
    return Failure::none;
}

Failure file_close(HostFile file) {
    if (file.handle == no_handle) return Failure::none;
    if (CloseHandle(handle_of(file))) return Failure::none;
    return failure_from_error(GetLastError(), FileCall::close);
}

}  // namespace host
}  // namespace versw
