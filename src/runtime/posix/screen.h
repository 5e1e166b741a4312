// The screen of a run at a terminal, addressed through its terminfo entry.
#ifndef VERSW_RUNTIME_POSIX_SCREEN_H
#define VERSW_RUNTIME_POSIX_SCREEN_H

#include <stdint.h>

namespace versw {
namespace posix {

// Standard output is a terminal with a name, not "dumb", and rows enough
// for a scrolling region: what decides, before the terminfo entry is read,
// whether the screen's question goes out. The size it learned is left in
// `width` and `height`.
bool screen_may_start(uint16_t* width, uint16_t* height);

}  // namespace posix
}  // namespace versw

#endif
