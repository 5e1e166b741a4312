// Wine for the tests: one private prefix, its server started without
// CAP_DAC_OVERRIDE (so that file modes hold for root as for anyone), and
// programs run in it.
#pragma once

#include <sys/types.h>

#include <string>

// Run before any test. With VERSW_WINE_ROOT set, the tests use the prefix
// made in that folder by MakeSharedPrefix (one for every test process of a
// ctest run); without it, a prefix of their own in a folder under TMPDIR,
// removed at the end.
void InstallWinePrefix();

// The longest a test waits for a program under Wine to show or do what it
// waits for. It bounds a wait for a condition and only runs out when the
// condition never comes, so it is generous: a loaded machine can take
// seconds to start a Windows program.
constexpr int kWineTimeoutMs = 60000;

// The shared prefix and its server, made and removed by the ctest fixture;
// each returns an exit status.
int MakeSharedPrefix();
int RemoveSharedPrefix();

// A Windows program started under Wine in `directory`, with `argument` if
// one is given, both standard streams pipes of the test. With `calls`
// given, Wine writes every call the program makes into its DLLs to that
// file (its relay trace), one "Call" line and one "Ret" line each.
class WineProgram {
  public:
    WineProgram(const std::string& exe, const std::string& directory,
                const std::string& argument = "", const std::string& calls = "");
    ~WineProgram();
    WineProgram(const WineProgram&) = delete;
    WineProgram& operator=(const WineProgram&) = delete;

    // Reads standard output until `text` came; false at its end first.
    bool WaitForOutput(const std::string& text);
    // Writes `bytes` to its standard input.
    void Type(const std::string& bytes);
    // Closes standard input and returns the exit status, once the output
    // written up to the exit is read.
    int Finish();
    // The output read so far.
    const std::string& Output() const { return seen_; }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string seen_;
};
