// Tables that turn a host's own error codes into Failure kinds: rows that
// mean the same in every file call, and rows of their own for the calls in
// which a code means something else. Each host writes only its rows.
#ifndef VERSW_RUNTIME_FAILURE_ROWS_H
#define VERSW_RUNTIME_FAILURE_ROWS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/failure.h"

namespace versw {

// The file call that failed.
enum class FileCall : uint8_t { scan, open, create, seek, read, write, close };

struct FailureRow {
    uint32_t code;
    Failure kind;
};

struct FailureRows {
    const FailureRow* rows;
    size_t count;
};

template <size_t N>
constexpr FailureRows rows_of(const FailureRow (&rows)[N]) {
    return FailureRows{rows, N};
}

// The rows of every call, then those of the calls in which a code means
// something of its own (listing the directory, open, create, write); a seek,
// a read and a close have the rows of every call only. A code that no row
// names is Failure::other.
struct FailureTable {
    FailureRows every_call;
    FailureRows scan;
    FailureRows open;
    FailureRows create;
    FailureRows write;
};

inline bool find_failure(FailureRows rows, uint32_t code, Failure* kind) {
    for (size_t i = 0; i < rows.count; ++i) {
        if (rows.rows[i].code == code) {
            *kind = rows.rows[i].kind;
            return true;
        }
    }
    return false;
}

inline FailureRows rows_for_call(const FailureTable& table, FileCall call) {
    switch (call) {
        case FileCall::scan:
            return table.scan;
        case FileCall::open:
            return table.open;
        case FileCall::create:
            return table.create;
        case FileCall::write:
            return table.write;
        default:
            break;
    }
    return FailureRows{nullptr, 0};
}

inline Failure failure_for(const FailureTable& table, uint32_t code, FileCall call) {
    Failure kind = Failure::other;
    if (find_failure(table.every_call, code, &kind)) return kind;
    find_failure(rows_for_call(table, call), code, &kind);
    return kind;
}

}  // namespace versw

#endif
