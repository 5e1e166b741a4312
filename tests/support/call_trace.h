// versw's system calls one at a time, under ptrace: for tests that act at
// an exact point of a run (a signal right after one call) or read what each
// call wrote. Nothing here waits for a time: each step waits for the next
// call of the traced process.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>

#include <string>

// A process started with PTRACE_TRACEME, stopped at its exec: from there on,
// its calls can be followed.
inline bool TraceFromExec(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, __WALL) == pid && WIFSTOPPED(status) &&
           WSTOPSIG(status) == SIGTRAP &&
           ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD) == 0;
}

// Takes hold of a running process and stops it where it is; from there its
// calls can be followed.
inline bool SeizeAndStop(pid_t pid) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) return false;
    int status = 0;
    return ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) == 0 &&
           waitpid(pid, &status, __WALL) == pid && WIFSTOPPED(status);
}

// Runs the traced, stopped process from each call's entry or exit to the
// next and hands it to `at` (bool at(const __ptrace_syscall_info&)), until
// `at` answers false: the process is then stopped at that entry or exit.
// Signals it meets on the way are passed on. False when it ended, or the
// trace failed, first.
template <class At>
bool FollowCalls(pid_t pid, At at) {
    int pass_on = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, pass_on) != 0) return false;
        pass_on = 0;
        int status = 0;
        if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal on its way to the process; ptrace's own stops pass nothing on.
            if (status >> 16 == 0) pass_on = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return false;
        if (!at(info)) return true;
    }
}

// The `length` bytes at `address` in the traced process, as many as can be
// read.
inline std::string BytesAt(pid_t pid, uint64_t address, size_t length) {
    std::string bytes(length, '\0');
    iovec local{bytes.data(), bytes.size()};
    iovec remote{reinterpret_cast<void*>(address), bytes.size()};
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    bytes.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return bytes;
}

// At the entry of a write: the bytes it is about to write.
inline std::string BytesToWrite(pid_t pid, const __ptrace_syscall_info& call) {
    return BytesAt(pid, call.entry.args[1], call.entry.args[2]);
}

// At the entry of a call: the path it names in its argument `index`, as
// far as it can be read.
inline std::string PathAt(pid_t pid, const __ptrace_syscall_info& call, int index) {
    const std::string bytes = BytesAt(pid, call.entry.args[index], 4096);
    return bytes.substr(0, bytes.find('\0'));
}
