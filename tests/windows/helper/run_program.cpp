/*
 * Starts the program named on this process's own command line and waits for it to end. The public
 * start functions fill a STARTUPINFOW for start, which builds the child's command and calls
 * CreateProcessW. Chosen handles are passed as inheritable copies that live only until that call
 * returns. A successful start leaves the process and thread handles open for finish_program, which
 * closes them, so it is called once per start.
 */
#include "run_program.h"

namespace {

constexpr int max_command = 1024;

// The command line's first argument after the program's own name.
const wchar_t* first_argument(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// The program's command line: its Linux path as a Windows one on drive Z:,
// unquoted, as cmd passes a name typed bare, and then its arguments as
// they stand.
bool program_command(const wchar_t* argument, wchar_t* command) {
    int at = 0;
    if (*argument == L'/') {
        command[at++] = L'Z';
        command[at++] = L':';
    }
    bool in_path = true;
    for (; *argument != L'\0'; ++argument) {
        // Keeps one place for the terminator: a command of more than 1023 characters is refused,
        // not cut.
        if (at >= max_command - 1) return false;
        if (*argument == L' ' || *argument == L'\t') in_path = false;
        // Slashes turn only up to the first blank, so options keep theirs: /tmp/a.exe /x becomes
        // Z:\tmp\a.exe /x.
        command[at++] = in_path && *argument == L'/' ? L'\\' : *argument;
    }
    command[at] = L'\0';
    return at > 0;
}

bool start(STARTUPINFOW* startup, bool inherit, PROCESS_INFORMATION* process) {
    // CreateProcessW may write to its command line, so it gets a writable array.
    wchar_t command[max_command];
    if (!program_command(first_argument(GetCommandLineW()), command)) return false;
    startup->cb = sizeof *startup;
    return CreateProcessW(nullptr, command, nullptr, nullptr, inherit, 0, nullptr, nullptr, startup,
                          process) != 0;
}

// A handle of this process that a program started next inherits.
HANDLE inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) return nullptr;
    return copy;
}

}  // namespace

bool start_program(PROCESS_INFORMATION* process) {
    STARTUPINFOW startup{};
    return start(&startup, false, process);
}

bool start_program_with_input(HANDLE input, PROCESS_INFORMATION* process) {
    return start_program_with(input, GetStdHandle(STD_OUTPUT_HANDLE), process);
}

bool start_program_with(HANDLE input, HANDLE output, PROCESS_INFORMATION* process) {
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(input);
    startup.hStdOutput = inheritable(output);
    startup.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    // A missing standard error is tolerated; the other two are required.
    if (startup.hStdInput == nullptr || startup.hStdOutput == nullptr) return false;
    const bool started = start(&startup, true, process);
    // A copy of a pipe's writing end left open here would keep its reader from seeing the end.
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdOutput);
    if (startup.hStdError != nullptr) CloseHandle(startup.hStdError);
    return started;
}

UINT finish_program(const PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    // Remains the result if the exit code cannot be read.
    DWORD status = helper_failed;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}
