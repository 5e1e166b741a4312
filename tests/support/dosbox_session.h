// One DOSBox start, headless, with a scratch directory mounted as C:. A test
// puts files there, gives the lines of the batch file that DOSBox runs, and
// reads the files afterwards.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "test_support.h"

class DosboxSession {
  public:
    DosboxSession();
    DosboxSession(const DosboxSession&) = delete;
    DosboxSession& operator=(const DosboxSession&) = delete;

    // True when a dosbox program can be found on PATH.
    static bool available();

    void put(const std::string& name, const std::string& bytes) const;
    // A file on drive D:, a read-only CD-ROM drive (made on first use).
    void put_on_cdrom(const std::string& name, const std::string& bytes);
    std::optional<std::string> get_from_cdrom(const std::string& name) const;
    // Drive G:, a second folder of the host's as a hard disk (made by the
    // first call that uses it). Its files have drive number 6 in their
    // device word.
    void make_drive_g();
    void put_on_drive_g(const std::string& name, const std::string& bytes);
    std::optional<std::string> get_from_drive_g(const std::string& name) const;
    void make_directory(const std::string& name) const;
    std::optional<std::string> get(const std::string& name) const;
    // Names in the drive's root, as the host sees them.
    std::vector<std::string> names() const;

    // The machine DOSBox emulates (its "machine" setting; svga_s3 unless
    // set): "cga" or "hercules" for an adapter older than the EGA.
    void set_machine(const std::string& machine) { machine_ = machine; }

    // Runs the lines as a batch file (echo off, and the final exit that
    // DOSBox needs to return) in a fresh DOSBox. False when DOSBox did not
    // end by itself in time; `log` gets its output.
    bool run(const std::vector<std::string>& lines, std::string* log = nullptr);

    // Batch lines that record ERRORLEVEL against `expected`: files GE and GT
    // tell whether it was at least `expected`, and at least `expected` + 1.
    static std::vector<std::string> record_errorlevel(int expected);
    // Whether the recorded ERRORLEVEL equals `expected`, after run().
    bool errorlevel_was(int expected) const;

  private:
    ScratchDir scratch_{"versw-dos"};  // the session's own files; its working directory is C:
    std::string cdrom_;                // mounted as D:, when used
    std::string drive_g_;              // mounted as G:, when used
    std::string machine_ = "svga_s3";
};

// The fixtures of the tests that start DOSBox: without dosbox on PATH, each
// case skips.
class DosboxTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!DosboxSession::available()) GTEST_SKIP() << "dosbox is not installed";
    }
};
template <typename Case>
class DosboxTestWithCases : public DosboxTest, public testing::WithParamInterface<Case> {};
