// For the test helpers that run a program in their own console: the
// program named by the helper's first argument, started and waited for.
#ifndef VERSW_TESTS_WINDOWS_HELPER_RUN_PROGRAM_H
#define VERSW_TESTS_WINDOWS_HELPER_RUN_PROGRAM_H

#include <windows.h>

// What a helper exits with when it cannot do its part.
constexpr UINT helper_failed = 200;

// Starts the program named by the command line's first argument (a Windows
// path, or a Unix path from / taken as drive Z:) in this console; false when
// it cannot.
bool start_program(PROCESS_INFORMATION* process);
// The same with `input` as its standard input, and this program's standard
// output and error as its own; or with `output` as its standard output.
bool start_program_with_input(HANDLE input, PROCESS_INFORMATION* process);
bool start_program_with(HANDLE input, HANDLE output, PROCESS_INFORMATION* process);
// Waits for its end; its exit status.
UINT finish_program(const PROCESS_INFORMATION& process);

#endif
