// The tests under Wine share one prefix, made before the first test; the
// ctest fixture makes and removes it with --make-prefix and --remove-prefix.
#include <gtest/gtest.h>

#include <string>

#include "wine_prefix.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--make-prefix") return MakeSharedPrefix();
    if (argc == 2 && std::string(argv[1]) == "--remove-prefix") return RemoveSharedPrefix();
    testing::InitGoogleTest(&argc, argv);
    InstallWinePrefix();
    return RUN_ALL_TESTS();
}
