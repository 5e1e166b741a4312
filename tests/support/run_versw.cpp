/*
 * Runs the versw binary once in a forked child and gathers its output and how it ended. The parent
 * opens the descriptors, the child moves them onto 0 and 1 and executes, and the parent then
 * closes its copies. With a full or late pipe the parent watches the child through /proc until it
 * blocks in poll(), and only then drains or feeds the pipe. Pipe output is read before the child
 * is reaped, file output after.
 */
#include "run_versw.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A hung run ends by SIGALRM instead of blocking the test suite.
constexpr unsigned kHangGuardSeconds = 30;
// A child that fails before the exec ends with this status, so the run's ending reads "exit 125".
constexpr int kSetupFailed = 125;
// How long versw may take to come to its wait for a full or empty pipe.
constexpr int kWaitLimitMs = 10 * 1000;

// On a pipe this ends only when the last write end is closed, so the caller must have closed its
// own copy. A read interrupted by a signal is tried again.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        } else {
            Check(errno == EINTR, "read");
        }
    }
    return bytes;
}

// Each packet as it came, to the end of the stream.
std::vector<std::string> ReadPackets(int fd) {
    std::vector<std::string> packets;
    char buffer[65536];
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) != 0) {
        if (got > 0) {
            packets.emplace_back(buffer, static_cast<size_t>(got));
        } else {
            Check(errno == EINTR, "recv");
        }
    }
    return packets;
}

// One write must take all the bytes, as a short count fails the check. For a pipe they therefore
// have to fit in its buffer.
void WriteAll(int fd, const std::string& bytes) {
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
}

// What setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=... does.
bool DropDacOverride() {
    // The bounding set has to shrink too: at the exec, root gets its capabilities back from it and
    // from the inheritable set.
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    // The capabilities are numbers 1 and 2, so the mask is ~(2 | 4) = 0xFFFFFFF9. Both lie in the
    // first 32, which data[0] holds; data[1] goes back as capget filled it.
    const __u32 keep = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    data[0].effective &= keep;
    data[0].permitted &= keep;
    data[0].inheritable &= keep;
    return syscall(SYS_capset, &header, data) == 0;
}

// For the child between fork and exec: _exit skips the exit handlers and stdio buffers copied from
// the test process, which exit would run and flush again.
[[noreturn]] void Fail(const char* what) {
    perror(what);
    _exit(kSetupFailed);
}

struct Streams {
    int childIn = -1;
    int childOut = -1;
    int parentIn = -1;   // write end kept for a late pipe
    int parentOut = -1;  // read end of an output pipe
    bool packets = false;
    size_t filler = 0;  // bytes that filled the output pipe before the start
    std::string outPath;
};

Streams OpenStreams(const ScratchDir& dir, const RunOptions& options) {
    Streams s;
    int fds[2];
    switch (options.in) {
        case Input::kFile: {
            const std::string path = dir.root() + "/stdin";
            s.childIn = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            Check(s.childIn >= 0, "stdin file");
            WriteAll(s.childIn, options.input);
            // The child's descriptor shares this file offset; without the rewind versw would start
            // at the end and read nothing.
            Check(lseek(s.childIn, 0, SEEK_SET) == 0, "lseek");
            break;
        }
        case Input::kPipe:
            Check(pipe2(fds, O_CLOEXEC) == 0, "pipe");
            WriteAll(fds[1], options.input);
            close(fds[1]);
            s.childIn = fds[0];
            break;
        case Input::kLatePipe:
            Check(pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0, "pipe");
            s.childIn = fds[0];
            s.parentIn = fds[1];
            break;
        case Input::kNullDevice:
            s.childIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
            break;
        case Input::kDirectory:
            s.childIn = open(dir.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            break;
        case Input::kClosed:
            break;
    }
    Check(s.childIn >= 0 || options.in == Input::kClosed, "stdin");
    switch (options.out) {
        case Output::kPipe:
            Check(pipe2(fds, O_CLOEXEC) == 0, "pipe");
            s.parentOut = fds[0];
            s.childOut = fds[1];
            break;
        case Output::kFile:
            s.outPath = dir.root() + "/stdout";
            s.childOut = open(s.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            break;
        case Output::kClosedPipe:
            Check(pipe2(fds, O_CLOEXEC) == 0, "pipe");
            close(fds[0]);
            s.childOut = fds[1];
            break;
        case Output::kFullNonBlockingPipe: {
            Check(pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0, "pipe");
            const std::string block(4096, 'x');
            ssize_t put;
            // Writes of 4096 bytes go in whole or fail with EAGAIN. With a 64 KiB pipe, 16 of them
            // leave filler at 65536.
            while ((put = write(fds[1], block.data(), block.size())) > 0) {
                s.filler += static_cast<size_t>(put);
            }
            Check(errno == EAGAIN, "filling the pipe");
            Check(fcntl(fds[0], F_SETFL, 0) == 0, "blocking reads");  // only versw's end waits
            s.parentOut = fds[0];
            s.childOut = fds[1];
            break;
        }
        case Output::kPacketSocket:
            Check(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0, "socketpair");
            s.parentOut = fds[0];
            s.childOut = fds[1];
            s.packets = true;
            break;
        case Output::kClosed:
            break;
    }
    Check(s.childOut >= 0 || options.out == Output::kClosed, "stdout");
    return s;
}

[[noreturn]] void StartVersw(const ScratchDir& dir, const RunOptions& options, const Streams& s,
                             char* const* argv) {
    // A pending alarm survives the exec, and so would an ignored signal. With the defaults back, a
    // write to a closed pipe or past the file size limit can end versw by signal.
    alarm(kHangGuardSeconds);
    signal(SIGPIPE, SIG_DFL);  // whatever the test runner ignores
    signal(SIGXFSZ, SIG_DFL);
    umask(options.umask);
    // Moved out of the way first: with the runner's own fd 0 or 1 closed, a pipe may have
    // come out as fd 0 or 1.
    const int in = s.childIn < 0 ? -1 : fcntl(s.childIn, F_DUPFD_CLOEXEC, 10);
    const int out = s.childOut < 0 ? -1 : fcntl(s.childOut, F_DUPFD_CLOEXEC, 10);
    if ((s.childIn >= 0 && in < 0) || (s.childOut >= 0 && out < 0)) Fail("fcntl");
    // dup2 leaves close-on-exec off on 0 and 1, so they stay open over the exec. EBADF is accepted
    // because the runner may have had the descriptor closed already.
    if (in < 0 ? close(0) != 0 && errno != EBADF : dup2(in, 0) < 0) Fail("stdin");
    if (out < 0 ? close(1) != 0 && errno != EBADF : dup2(out, 1) < 0) Fail("stdout");
    if (options.closeStderr) close(2);
    if (options.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                           static_cast<rlim_t>(options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail("setrlimit");
    }
    if (options.openFileLimit >= 0) {
        // What the runner left open would count against the limit.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        // Lowered only after the duplicates were made: under a limit of 5, F_DUPFD_CLOEXEC with 10
        // as its lowest number would fail.
        const rlimit limit{static_cast<rlim_t>(options.openFileLimit),
                           static_cast<rlim_t>(options.openFileLimit)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) Fail("setrlimit");
    }
    if (chdir(dir.work().c_str()) != 0) Fail("chdir");
    // The child already stands in the directory and keeps it as its working directory once the
    // name is gone. rmdir needs it empty.
    if (options.removeWorkDir && rmdir(dir.work().c_str()) != 0) Fail("rmdir");
    if (options.withoutDacOverride && geteuid() == 0 && !DropDacOverride()) {
        Fail("dropping CAP_DAC_OVERRIDE");
    }
    execv(VERSW_BINARY, argv);
    Fail("exec " VERSW_BINARY);
}

// Whether the process sleeps in poll() on that one descriptor, for those
// events and with no timeout: the call it is blocked in from
// /proc/PID/syscall, the descriptor it watches from its memory.
bool WaitsInPoll(pid_t pid, int fd, short events) {
    const std::string proc = "/proc/" + std::to_string(pid);
    FILE* file = fopen((proc + "/syscall").c_str(), "re");
    if (file == nullptr) return false;
    long call = -1;
    unsigned long fds = 0, count = 0, timeout = 0;
    // The line gives the call number in decimal, then the arguments in hex. For a running process
    // it is the word "running", so fewer than four values are read.
    const int got = fscanf(file, "%ld %lx %lx %lx", &call, &fds, &count, &timeout);
    fclose(file);
    if (got != 4 || count != 1) return false;
    bool forever = call == SYS_ppoll && timeout == 0;  // no timespec
#ifdef SYS_poll
    // poll takes its timeout as an int: -1 may show as 0xffffffff, and the cast makes it negative
    // again.
    forever = forever || (call == SYS_poll && static_cast<int>(timeout) < 0);
#endif
    if (!forever) return false;
    const int mem = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) return false;
    pollfd watched{};
    // The offset into /proc/PID/mem is an address in that process, so this copies the pollfd its
    // first argument points to.
    const bool read = pread(mem, &watched, sizeof watched, static_cast<off_t>(fds)) ==
                      static_cast<ssize_t>(sizeof watched);
    close(mem);
    return read && watched.fd == fd && (watched.events & events) != 0;
}

// WNOWAIT leaves the child unreaped, so waitpid in RunVersw still gets its status. While the child
// runs, waitid returns 0 with si_pid zero, hence the comparison with pid.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Returns once versw waits in poll() for the descriptor, that is, once it has
// found the pipe full or empty, or once it has ended.
void AwaitPoll(pid_t pid, int fd, short events) {
    for (int waited = 0; !WaitsInPoll(pid, fd, events) && !HasEnded(pid); ++waited) {
        if (waited == kWaitLimitMs) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            // Set after kill and waitpid, which may change errno themselves.
            errno = ETIMEDOUT;
            Check(false, "versw waiting in poll() for descriptor " + std::to_string(fd));
        }
        usleep(1000);
    }
}

std::string Ending(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

RunResult RunVersw(const ScratchDir& dir, const RunOptions& options) {
    Streams s = OpenStreams(dir, options);
    // Made before the fork: the child only executes.
    std::vector<std::string> words = {"versw"};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // argv points into words, so words must not change from here to the exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) StartVersw(dir, options, s, argv.data());
    if (s.childIn >= 0) close(s.childIn);
    // While this process holds the write end, reading parentOut would never come to the end of the
    // stream.
    if (s.childOut >= 0) close(s.childOut);
    if (s.filler > 0) AwaitPoll(pid, STDOUT_FILENO, POLLOUT);
    if (s.parentIn >= 0) {
        AwaitPoll(pid, STDIN_FILENO, POLLIN);
        WriteAll(s.parentIn, options.input);
        close(s.parentIn);
    }
    RunResult result;
    if (s.packets) {
        result.writes = ReadPackets(s.parentOut);
        for (const std::string& packet : result.writes) result.out += packet;
        close(s.parentOut);
    } else if (s.parentOut >= 0) {
        // The filler leaves the pipe first: with 65536 filler bytes and 3 from versw, 65539 are
        // read and the last 3 kept.
        result.out = ReadAll(s.parentOut).substr(s.filler);
        close(s.parentOut);
    }
    int status = 0;
    // Comes after the pipe was read to its end, since a child blocked on a full pipe would never
    // finish.
    Check(waitpid(pid, &status, 0) == pid, "waitpid");
    result.ending = Ending(status);
    if (!s.outPath.empty()) {
        const int fd = open(s.outPath.c_str(), O_RDONLY | O_CLOEXEC);
        Check(fd >= 0, "stdout file");
        result.out = ReadAll(fd);
        close(fd);
    }
    return result;
}
