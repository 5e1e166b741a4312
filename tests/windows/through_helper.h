// versw.exe run by a test helper in the helper's console: while one of
// these lives, the helper named is what Wine starts, and the helper starts
// versw.exe. VERSW_CONSOLE_SETUP names how a helper that knows setups
// leaves the console first (tests/windows/helper/scrolled_back.cpp).
#pragma once

#include <stdlib.h>

class ThroughHelper {
  public:
    explicit ThroughHelper(const char* exe, const char* setup = nullptr) {
        setenv(kLauncherVariable, exe, 1);
        if (setup != nullptr) setenv(kSetupVariable, setup, 1);
    }
    ~ThroughHelper() {
        unsetenv(kLauncherVariable);
        unsetenv(kSetupVariable);
    }
    ThroughHelper(const ThroughHelper&) = delete;
    ThroughHelper& operator=(const ThroughHelper&) = delete;

  private:
    static constexpr const char* kLauncherVariable = "VERSW_WINE_LAUNCHER";
    static constexpr const char* kSetupVariable = "VERSW_CONSOLE_SETUP";
};
