// Small calls on file descriptors that several parts of the Linux host use.
#ifndef VERSW_RUNTIME_POSIX_PROCESS_IO_H
#define VERSW_RUNTIME_POSIX_PROCESS_IO_H

#include <stddef.h>
#include <stdint.h>

namespace versw {
namespace posix {

// Writes every byte, retrying after signals and waiting while a
// non-blocking descriptor is full; false when the descriptor takes no more
// (the rest is lost).
bool write_all(int fd, const void* bytes, size_t count);

// Milliseconds of the monotonic clock.
int64_t monotonic_ms();

}  // namespace posix
}  // namespace versw

#endif
