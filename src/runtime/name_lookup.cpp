#include "runtime/name_lookup.h"

namespace versw {
namespace {

bool same_name_ignoring_case(const HostPath& entry, const uint8_t* upper, uint16_t length) {
    if (entry.length != length) return false;
    for (uint16_t i = 0; i < length; ++i) {
        if (upper_case_byte(static_cast<uint8_t>(entry.bytes[i])) != upper[i]) return false;
    }
    return true;
}

// Byte by byte, as unsigned bytes; both names have the same length.
bool sorts_before(const HostPath& entry, const HostPath& best) {
    for (uint16_t i = 0; i < entry.length; ++i) {
        const uint8_t mine = static_cast<uint8_t>(entry.bytes[i]);
        const uint8_t theirs = static_cast<uint8_t>(best.bytes[i]);
        if (mine != theirs) return mine < theirs;
    }
    return false;
}

// `best` gets the name that matches and sorts first; `found` stays false
// when none matches.
Failure scan_for_name(const uint8_t* upper, uint16_t length, HostPath* best, bool* found) {
    Failure kind = host::directory_scan_start();
    if (kind != Failure::none) return kind;
    HostPath entry;
    for (;;) {
        bool got = false;
        kind = host::directory_scan_next(&entry, &got);
        if (kind != Failure::none || !got) break;
        if (!same_name_ignoring_case(entry, upper, length)) continue;
        if (!*found || sorts_before(entry, *best)) {
            *best = entry;
            *found = true;
        }
    }
    host::directory_scan_end();
    return kind;
}

// The bytes of the name to use: the exact name, the upper-cased one, or the
// one the scan found (in `scanned`).
Failure choose_name(const uint8_t* name, const uint8_t* upper, uint16_t length, HostPath* scanned,
                    const uint8_t** chosen) {
    *chosen = name;
    if (host::entry_exists(name, length)) return Failure::none;
    *chosen = upper;
    if (host::entry_exists(upper, length)) return Failure::none;
    bool found = false;
    const Failure kind = scan_for_name(upper, length, scanned, &found);
    if (found && kind == Failure::none) *chosen = reinterpret_cast<const uint8_t*>(scanned->bytes);
    return kind;
}

}  // namespace

Failure find_file_name(const uint8_t* name, const uint8_t* upper, uint16_t length, HostPath* path) {
    HostPath scanned;
    const uint8_t* chosen = upper;
    if (!host::names_ignore_case()) {
        const Failure kind = choose_name(name, upper, length, &scanned, &chosen);
        if (kind != Failure::none) return kind;
    }
    return host::file_path(chosen, length, path);
}

}  // namespace versw
