// Wine for the tests: one private prefix in a scratch directory for the
// whole test program, its server started once without CAP_DAC_OVERRIDE (so
// that file modes hold for root as for anyone), and programs run in it.
#pragma once

#include <sys/types.h>

#include <string>

// Run before any test; removes the prefix at the end.
void InstallWinePrefix();

// A Windows program started under Wine in `directory`, both standard
// streams pipes of the test.
class WineProgram {
  public:
    WineProgram(const std::string& exe, const std::string& directory);
    ~WineProgram();
    WineProgram(const WineProgram&) = delete;
    WineProgram& operator=(const WineProgram&) = delete;

    // Reads standard output until `text` came; false at its end first.
    bool WaitForOutput(const std::string& text);
    // Closes standard input and returns the exit status.
    int Finish();

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string seen_;
};
