#include "wine_prefix.h"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

void Run(const std::string& command) {
    if (system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

class WinePrefixEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        char pattern[] = "/tmp/versw-wine-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
        root_ = pattern;
        setenv("WINEPREFIX", (root_ + "/prefix").c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        // No Mono or Gecko installer, no window: Wine stays headless.
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        Run(Quoted(VERSW_WINE64) + " wineboot -i >/dev/null 2>&1 </dev/null");
        Run(Quoted(VERSW_WINESERVER) + " -w");
        // One server for every run, without the capability that lets root
        // write any file (Wine's server opens the files); it stays until
        // the end.
        const std::string without_dac_override =
            geteuid() == 0 ? "setpriv --inh-caps=-dac_override,-dac_read_search "
                             "--bounding-set=-dac_override,-dac_read_search "
                           : "";
        Run(without_dac_override + Quoted(VERSW_WINESERVER) + " -p");
    }
    void TearDown() override {
        system((Quoted(VERSW_WINESERVER) + " -k").c_str());
        nftw(
            root_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 64,
            FTW_DEPTH | FTW_PHYS);
    }

  private:
    std::string root_;
};

}  // namespace

void InstallWinePrefix() {
    testing::AddGlobalTestEnvironment(new WinePrefixEnvironment);
}

WineProgram::WineProgram(const std::string& exe, const std::string& directory) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execl(VERSW_WINE64, VERSW_WINE64, exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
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

int WineProgram::Finish() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ >= 0) close(out_);
    out_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
