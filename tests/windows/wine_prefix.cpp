#include "wine_prefix.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

namespace {

// Set by the ctest fixture that makes one prefix for every test process:
// the folder that holds it.
constexpr const char* kSharedRootVariable = "VERSW_WINE_ROOT";
// A shared server ends by itself this long after its last program, so that
// an interrupted run leaves nothing behind for long.
constexpr const char* kSharedServerLinger = "60";

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Every command gets /dev/null as its standard input: nothing that the
// tests start reads the terminal they were typed at.
int RunQuietly(const std::string& command) {
    return system(("(" + command + ") </dev/null").c_str());
}

void Run(const std::string& command) {
    if (RunQuietly(command) != 0) throw std::runtime_error("failed: " + command);
}

void RemoveTree(const std::string& root) {
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 64,
        FTW_DEPTH | FTW_PHYS);
}

// Headless Wine with its prefix in `root`, for this process and every
// program it starts. Wine keeps its server's socket folder under TMPDIR and
// leaves it there: TMPDIR is a folder of `root` too, so that removing
// `root` removes everything.
void UseRoot(const std::string& root) {
    const std::string tmp = root + "/tmp";
    if (mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("WINEPREFIX", (root + "/prefix").c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // No Mono or Gecko installer, no window: Wine stays headless.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

void MakePrefix() {
    Run(Quoted(VERSW_WINE64) + " wineboot -i >/dev/null 2>&1");
    Run(Quoted(VERSW_WINESERVER) + " -w");
}

// The server, without the capability that lets root write any file (Wine's
// server opens the files), started before any program of the tests.
// Returns false when one runs already. The server outlives the test
// process: it keeps none of the test's output streams open. Nor do Wine's
// own services, which the first program under a new server would start
// with that program's streams (ctest would then wait for them until the
// server lingers out): one quiet program starts them here.
bool StartServer(const std::string& options) {
    const std::string without_dac_override =
        geteuid() == 0 ? "setpriv --inh-caps=-dac_override,-dac_read_search "
                         "--bounding-set=-dac_override,-dac_read_search "
                       : "";
    if (RunQuietly(without_dac_override + Quoted(VERSW_WINESERVER) + " " + options +
                   " >/dev/null 2>&1") != 0) {
        return false;
    }
    RunQuietly(Quoted(VERSW_WINE64) + " cmd /c exit >/dev/null 2>&1");
    return true;
}

void StopServer() {
    RunQuietly(Quoted(VERSW_WINESERVER) + " -k >/dev/null 2>&1");
}

// A prefix of this process's own, made for the run and removed after it.
class OwnPrefix : public testing::Environment {
  public:
    void SetUp() override {
        scratch_.emplace("versw-wine");
        UseRoot(scratch_->root());
        MakePrefix();
        if (!StartServer("-p")) throw std::runtime_error("wineserver did not start");
    }
    void TearDown() override {
        StopServer();
        scratch_.reset();
    }

  private:
    std::optional<ScratchDir> scratch_;
};

// The prefix the fixture made; its server is started here if it ended.
class SharedPrefix : public testing::Environment {
  public:
    explicit SharedPrefix(std::string root) : root_(std::move(root)) {}
    void SetUp() override {
        UseRoot(root_);
        StartServer(std::string("-p") + kSharedServerLinger);
    }

  private:
    std::string root_;
};

const char* SharedRoot() {
    const char* root = getenv(kSharedRootVariable);
    if (root != nullptr && *root != '\0') return root;
    fprintf(stderr, "%s is not set\n", kSharedRootVariable);
    return nullptr;
}

}  // namespace

void InstallWinePrefix() {
    const char* root = getenv(kSharedRootVariable);
    if (root != nullptr && *root != '\0') {
        testing::AddGlobalTestEnvironment(new SharedPrefix(root));
    } else {
        testing::AddGlobalTestEnvironment(new OwnPrefix);
    }
}

int MakeSharedPrefix() {
    const char* root = SharedRoot();
    if (root == nullptr) return 2;
    try {
        // What an interrupted run left goes first.
        if (access(root, F_OK) == 0) {
            UseRoot(root);
            StopServer();
            RemoveTree(root);
        }
        if (mkdir(root, 0700) != 0) throw std::runtime_error(std::string("mkdir ") + root);
        UseRoot(root);
        MakePrefix();
    } catch (const std::exception& failure) {
        fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    if (!StartServer(std::string("-p") + kSharedServerLinger)) {
        fprintf(stderr, "wineserver did not start\n");
        return 1;
    }
    printf("Wine prefix made in %s\n", root);
    return 0;
}

int RemoveSharedPrefix() {
    const char* root = SharedRoot();
    if (root == nullptr) return 2;
    if (access(root, F_OK) != 0) return 0;
    try {
        UseRoot(root);
    } catch (const std::exception& failure) {
        fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    StopServer();
    RemoveTree(root);
    return 0;
}

WineProgram::WineProgram(const std::string& exe, const std::string& directory,
                         const std::string& argument, const std::string& calls) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const int trace =
        calls.empty() ? -1 : open(calls.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!calls.empty() && trace < 0) throw std::runtime_error("cannot make " + calls);
    // Everything the child needs is made before the fork.
    std::vector<const char*> command;
    if (trace >= 0) command = {"/usr/bin/env", "WINEDEBUG=+relay"};
    command.push_back(VERSW_WINE64);
    command.push_back(exe.c_str());
    if (!argument.empty()) command.push_back(argument.c_str());
    command.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (trace >= 0) dup2(trace, 2);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execv(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    if (trace >= 0) close(trace);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
}

WineProgram::~WineProgram() {
    if (pid_ > 0) Finish();
}

bool WineProgram::WaitForOutput(const std::string& text) {
    char buffer[256];
    while (seen_.find(text) == std::string::npos) {
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen_.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

void WineProgram::Type(const std::string& bytes) {
    if (write(in_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("write");
    }
}

int WineProgram::Finish() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ >= 0) {
        // What it wrote is in the pipe now; Wine's own processes may still
        // hold the writing end, so the read stops where the pipe is empty.
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(out_, buffer, sizeof buffer)) > 0) {
            seen_.append(buffer, static_cast<size_t>(got));
        }
        close(out_);
    }
    out_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
