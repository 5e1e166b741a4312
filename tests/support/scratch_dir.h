// The one scratch directory maker of the tests: <root>/work is the working
// directory of versw, <root> itself holds everything that must stay out of
// its sight. Removed with all it holds when the object goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

class ScratchDir {
  public:
    // <TMPDIR, else /tmp>/<prefix>-XXXXXX.
    explicit ScratchDir(const std::string& prefix = "versw-e2e");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& root() const { return root_; }
    const std::string& work() const { return work_; }
    std::string inWork(const std::string& name) const { return work_ + "/" + name; }

    // Creates or replaces a file in the working directory.
    void put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const;
    // The file's bytes, or nothing when it does not exist. Reads files of any mode.
    std::optional<std::string> get(const std::string& name) const;
    // The names in the working directory, sorted byte-wise.
    std::vector<std::string> names() const;

    // Leaves the directory and all it holds in place at the end, for a look
    // afterwards.
    void keep() { kept_ = true; }

  private:
    std::string root_;
    std::string work_;
    bool kept_ = false;
};
