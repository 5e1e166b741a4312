// The tests under Wine share one prefix, made before the first test.
#include <gtest/gtest.h>

#include "wine_prefix.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    InstallWinePrefix();
    return RUN_ALL_TESTS();
}
