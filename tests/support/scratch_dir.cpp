/*
 * Makes a uniquely named directory with a work folder inside, writes, reads and lists files in
 * that folder, and removes the whole tree at the end unless it is to be kept. Failures in setting
 * up or in file contents go through Check, while those of the final removal are passed over.
 */
#include "scratch_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The folder scratch directories go in: TMPDIR when set, as mktemp(1) does.
std::string TempFolder() {
    const char* tmp = getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// A symbolic link goes as it is: chmod would follow it to its target.
int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type != FTW_SL && type != FTW_SLN) chmod(path, 0700);
    remove(path);
    return 0;
}

}  // namespace

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = TempFolder() + "/" + prefix + "-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp in " + TempFolder());
    // mkdtemp has replaced the X's in place, so pattern now holds the real name.
    root_ = pattern;
    work_ = root_ + "/work";
    // No destructor runs for a constructor that throws: the root goes first.
    if (mkdir(work_.c_str(), 0755) != 0) {
        const int error = errno;
        rmdir(root_.c_str());
        errno = error;
        Check(false, "mkdir " + work_);
    }
}

ScratchDir::~ScratchDir() {
    // Has to come before the removal, because a mount point cannot be removed. It also happens
    // when the directory is kept.
    umount2(work_.c_str(), MNT_DETACH);  // only tests that mounted a file system need it
    if (kept_) return;
    // FTW_DEPTH visits the contents before their directory, which must be empty to go; FTW_PHYS
    // keeps the walk from following links out of the tree.
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void ScratchDir::put(const std::string& name, const std::string& bytes, mode_t mode) const {
    const std::string path = inWork(name);
    // With the old entry gone, O_EXCL makes a new file, and a symbolic link of that name is
    // replaced rather than written through.
    unlink(path.c_str());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    Check(fd >= 0, "create " + path);
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "write " + path);
    Check(close(fd) == 0, "close " + path);
    // chmod ignores the umask: 0666 stays 0666 even where creating the file under 022 would give
    // 0644.
    Check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

std::optional<std::string> ScratchDir::get(const std::string& name) const {
    const std::string path = inWork(name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    const bool unreadable = access(path.c_str(), R_OK) != 0;
    // A file of mode 0200 becomes 0600 for the open and 0200 again right after; the open
    // descriptor can still be read. The mode is restored before the check, so a failed open leaves
    // it as found.
    if (unreadable) chmod(path.c_str(), st.st_mode | S_IRUSR);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (unreadable) chmod(path.c_str(), st.st_mode & 07777);
    Check(fd >= 0, "open " + path);
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    Check(got == 0, "read " + path);
    close(fd);
    return bytes;
}

std::vector<std::string> ScratchDir::names() const {
    std::vector<std::string> result;
    DIR* dir = opendir(work_.c_str());
    if (dir == nullptr) return result;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") result.push_back(name);
    }
    closedir(dir);
    std::sort(result.begin(), result.end());
    return result;
}
