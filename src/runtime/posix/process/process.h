// What the Linux host arranges before the start sequence runs.
#ifndef VERSW_RUNTIME_POSIX_PROCESS_PROCESS_H
#define VERSW_RUNTIME_POSIX_PROCESS_PROCESS_H

namespace versw {
namespace posix {

// A standard descriptor closed at start is taken up, so that no file opened
// later lands on it; a closed standard output and a write past the file-size
// limit must not end the run: lost bytes are lost.
void prepare_process();

}  // namespace posix
}  // namespace versw

#endif
