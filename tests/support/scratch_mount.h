// Small file systems for fault tests: a tmpfs over the working directory, mounted in a
// mount namespace of the test process's own so that nothing leaks to the machine.
#pragma once

#include <string>

// Empty when a tmpfs can be mounted here; otherwise why not (not root, no namespace).
std::string WhyNoTmpfs();

// Mounts a tmpfs with the given options (e.g. "size=16k") over dir.
void MountTmpfs(const std::string& dir, const std::string& options);
void RemountReadOnly(const std::string& dir);
// Takes every free block of the file system that holds dir.
void FillBlocks(const std::string& dir);
// Takes every free inode of the file system that holds dir.
void FillInodes(const std::string& dir);
