/*
 * Gives the test process a mount namespace of its own, mounts tmpfs there, and uses up its blocks
 * or inodes until the kernel reports ENOSPC. WhyNoTmpfs must come first and return an empty
 * string, since it is what enters the namespace.
 */
#include "scratch_mount.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include "test_support.h"

namespace {

std::string EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + strerror(errno);
    // The new namespace starts with the old one's mount propagation; unless made private, a shared
    // mount would pass later mounts back to the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("making / private: ") + strerror(errno);
    }
    return "";
}

}  // namespace

std::string WhyNoTmpfs() {
    if (geteuid() != 0) return "needs root to mount a tmpfs (run the tests as root)";
    // Runs once per process, and later calls return the same answer.
    static const std::string why = EnterOwnMountNamespace();
    return why;
}

void MountTmpfs(const std::string& dir, const std::string& options) {
    Check(mount("versw-e2e", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                ("mode=0755," + options).c_str()) == 0,
          "mount tmpfs on " + dir);
}

void RemountReadOnly(const std::string& dir) {
    // A remount sets these flags anew, so nosuid and nodev are repeated to keep them.
    Check(mount("versw-e2e", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                nullptr) == 0,
          "remount read-only " + dir);
}

void FillBlocks(const std::string& dir) {
    const std::string path = dir + "/filler";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Check(fd >= 0, "create " + path);
    static const char block[512] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    // Single bytes take up what is left when a block of 512 no longer fits.
    while (write(fd, block, 1) > 0) {
    }
    Check(errno == ENOSPC, "fill " + path);
    close(fd);
}

// Empty files use up inodes but no data blocks. The loop ends only at ENOSPC, so the file system
// needs an inode limit.
void FillInodes(const std::string& dir) {
    for (int i = 0;; ++i) {
        const std::string path = dir + "/inode" + std::to_string(i);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            Check(errno == ENOSPC, "create " + path);
            return;
        }
        close(fd);
    }
}
