/*
 * Runs the versw binary once as a child process and returns what it wrote and how it ended.
 * RunVersw opens both ends of the streams in the parent and forks; StartVersw then puts the
 * child's ends on descriptors 0 and 1, enters the work folder and replaces itself with the binary.
 * Meanwhile the parent closes its copies, feeds a late pipe, reads the output to its end and only
 * then waits for the child. A setup error in the parent aborts the test program, while one in the
 * child shows as "exit 125".
 */
#include "run_versw.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A hung run ends by SIGALRM instead of blocking the test suite.
constexpr unsigned kHangGuardSeconds = 30;
constexpr int kSetupFailed = 125;

void Check(bool ok, const char* what) {
    if (!ok) {
        perror(what);
        abort();
    }
}

// Reads until end of file, which a pipe reports once its last write end is closed. The caller must
// have closed its own copy first, or this would wait forever.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        } else if (errno != EINTR) {
            perror("read");
            abort();
        }
    }
    return bytes;
}

// Makes a single write and treats a short count as failure. For a pipe filled before the fork, the
// input has to fit into the pipe's buffer, as nobody reads yet.
void WriteAll(int fd, const std::string& bytes) {
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
}

// What setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=... does.
bool DropDacOverride() {
    // The bounding set has to shrink too: when root executes a program, the kernel grants it the
    // capabilities of that set again, which would undo the capset below.
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const __u32 keep = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    data[0].effective &= keep;
    data[0].permitted &= keep;
    data[0].inheritable &= keep;
    return syscall(SYS_capset, &header, data) == 0;
}

// _exit skips the exit handlers and buffered output that the fork copied from the test runner.
[[noreturn]] void Fail(const char* what) {
    perror(what);
    _exit(kSetupFailed);
}

// A descriptor of -1 means that the chosen kind of stream has no such end. RunVersw closes the
// ones that are set.
struct Streams {
    int childIn = -1;
    int childOut = -1;
    int parentIn = -1;   // write end kept for a late pipe
    int parentOut = -1;  // read end of an output pipe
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
            // The child's copy shares this file offset, so without the rewind it would start at
            // the end and read nothing.
            Check(lseek(s.childIn, 0, SEEK_SET) == 0, "lseek");
            break;
        }
        case Input::kPipe:
            Check(pipe2(fds, O_CLOEXEC) == 0, "pipe");
            WriteAll(fds[1], options.input);
            // With the write end closed, the child meets end of file after the input instead of
            // waiting for more.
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
    }
    Check(s.childIn >= 0, "stdin");
    switch (options.out) {
        case Output::kPipe:
            // Close-on-exec keeps the pipe's other ends out of versw; the dup2 copies on 0 and 1
            // do not carry the flag.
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
    }
    Check(s.childOut >= 0, "stdout");
    return s;
}

[[noreturn]] void StartVersw(const ScratchDir& dir, const RunOptions& options, const Streams& s) {
    // A pending alarm survives exec but is not inherited through fork, so it has to be set here in
    // the child.
    alarm(kHangGuardSeconds);
    signal(SIGPIPE, SIG_DFL);  // whatever the test runner ignores
    umask(options.umask);
    // Moved out of the way first: with the runner's own fd 0 or 1 closed, a pipe may have
    // come out as fd 0 or 1.
    const int in = fcntl(s.childIn, F_DUPFD_CLOEXEC, 10);
    const int out = fcntl(s.childOut, F_DUPFD_CLOEXEC, 10);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) Fail("dup2");
    if (chdir(dir.work().c_str()) != 0) Fail("chdir");
    // Removed after the chdir, so that versw starts inside a directory that no longer exists.
    if (options.removeWorkDir && rmdir(dir.work().c_str()) != 0) Fail("rmdir");
    if (options.withoutDacOverride && geteuid() == 0 && !DropDacOverride()) {
        Fail("dropping CAP_DAC_OVERRIDE");
    }
    char name[] = "versw";
    char* argv[] = {name, nullptr};
    execv(VERSW_BINARY, argv);
    Fail("exec " VERSW_BINARY);
}

// Gives the text that tests compare, such as "exit 75", or "signal 14" when the hang guard fires.
std::string Ending(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

RunResult RunVersw(const ScratchDir& dir, const RunOptions& options) {
    Streams s = OpenStreams(dir, options);
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) StartVersw(dir, options, s);
    close(s.childIn);
    close(s.childOut);
    if (s.parentIn >= 0) {
        // Gives the child time to start and find the pipe still empty before the key arrives.
        usleep(200 * 1000);
        WriteAll(s.parentIn, options.input);
        close(s.parentIn);
    }
    RunResult result;
    if (s.parentOut >= 0) {
        // Read before waitpid: a child blocked on a full pipe would never end.
        result.out = ReadAll(s.parentOut);
        close(s.parentOut);
    }
    int status = 0;
    Check(waitpid(pid, &status, 0) == pid, "waitpid");
    result.ending = Ending(status);
    // An output file is read after the child has ended, when everything it wrote is there.
    if (!s.outPath.empty()) {
        const int fd = open(s.outPath.c_str(), O_RDONLY | O_CLOEXEC);
        Check(fd >= 0, "stdout file");
        result.out = ReadAll(fd);
        close(fd);
    }
    return result;
}
