// What the Windows host changes in the console, kept so that every end puts
// it back once: the input mode and the cursor. A closing console window
// ends the program through the same path; Ctrl+C and Ctrl+Break given as
// console events come back as their key events.
#ifndef VERSW_RUNTIME_WINDOWS_CONSOLE_GUARD_H
#define VERSW_RUNTIME_WINDOWS_CONSOLE_GUARD_H

#include <windows.h>

namespace versw {
namespace windows {

void guard_console_events();

void keep_input_mode(HANDLE input, DWORD mode);
void keep_cursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor);
// Each puts back what was kept, at most once.
void put_back_input_mode();
void put_back_cursor();

}  // namespace windows
}  // namespace versw

#endif
