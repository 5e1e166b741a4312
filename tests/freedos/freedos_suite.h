// One boot of FreeDOS serves every case of a test suite: the suite's set-up
// boots the machine and runs all cases through `Suite::RunCases`, and each
// test then reads what its case left. Without qemu or the boot floppy every
// test skips with one line saying what is missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "freedos_machine.h"

template <class Suite, class Base = testing::Test>
class FreeDosSuite : public Base {
  public:
    static void SetUpTestSuite() {
        if (!FreeDosMachine::missing().empty()) return;
        machine_ = std::make_unique<FreeDosMachine>();
        Suite::RunCases();
    }
    static void TearDownTestSuite() { machine_.reset(); }

  protected:
    void SetUp() override {
        const std::string missing = FreeDosMachine::missing();
        if (!missing.empty()) GTEST_SKIP() << missing;
    }
    static inline std::unique_ptr<FreeDosMachine> machine_;
};
