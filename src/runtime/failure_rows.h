// Tables that turn a host's own error codes into Failure kinds: rows that
// mean the same in every file call, and rows of their own for the calls in
// which a code means something else. Each host writes only its rows.
#ifndef VERSW_RUNTIME_FAILURE_ROWS_H
#define VERSW_RUNTIME_FAILURE_ROWS_H

#include <stddef.h>
#include <stdint.h>

#include "failure.h"

namespace versw {

// The file call that failed.
enum class FileCall : uint8_t { scan, open, create, seek, read, write, close };
constexpr size_t file_call_count = 7;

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

// The rows of every call come first; a call without rows of its own has
// {nullptr, 0}. A code that no row names is Failure::other.
struct FailureTable {
    FailureRows every_call;
    FailureRows by_call[file_call_count];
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

inline Failure failure_for(const FailureTable& table, uint32_t code, FileCall call) {
    Failure kind = Failure::other;
    if (find_failure(table.every_call, code, &kind)) return kind;
    find_failure(table.by_call[static_cast<size_t>(call)], code, &kind);
    return kind;
}

}  // namespace versw

#endif
