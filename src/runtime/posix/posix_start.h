// What the Linux host arranges before the start sequence runs.
#ifndef VERSW_RUNTIME_POSIX_POSIX_START_H
#define VERSW_RUNTIME_POSIX_POSIX_START_H

namespace versw {
namespace posix {

// A closed standard output must not end the run: lost bytes are lost.
void prepare_process();

}  // namespace posix
}  // namespace versw

#endif
