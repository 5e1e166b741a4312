// versw.exe run by a test helper: while one of these lives, the helper
// named is what Wine starts, and the helper starts versw.exe.
#pragma once

#include <stdlib.h>

class ThroughHelper {
  public:
    explicit ThroughHelper(const char* exe) { setenv(kLauncherVariable, exe, 1); }
    ~ThroughHelper() { unsetenv(kLauncherVariable); }
    ThroughHelper(const ThroughHelper&) = delete;
    ThroughHelper& operator=(const ThroughHelper&) = delete;

  private:
    static constexpr const char* kLauncherVariable = "VERSW_WINE_LAUNCHER";
};
