/* Directories and map header files for the runs. The map header's byte i
 * holds i (mod 256), so after a low memory run bytes 2 to 5 read 70 to 73. */
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench.h"

/* Makes the map header files the runs work on, checks and restores them, and clears them away.
   Calls that take a directory and a name join the two in in_dir, which hands back one static
   buffer, so a path is good only until the next in_dir call. write_map_header sets the byte
   pattern that map_header_patched later compares against, and reset_entry puts back the four bytes
   a run changes. */
static const char* in_dir(const char* dir, const char* name) {
    static char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    return path;
}

int make_dir(const char* path) {
    return mkdir(path, 0700) == 0 || errno == EEXIST ? 0 : -1;
}

/* The first 100 bytes (or fewer) are written, the rest is a hole. */
int write_map_header(const char* dir, const char* name, long long length) {
    int fd = open(in_dir(dir, name), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    unsigned char bytes[100];
    for (unsigned i = 0; i < sizeof bytes; i++) bytes[i] = (unsigned char)i;
    /* A length of 40 writes 40 bytes; 1 GiB writes 100, and ftruncate sets the full size. */
    size_t head = length < (long long)sizeof bytes ? (size_t)length : sizeof bytes;
    int ok = write(fd, bytes, head) == (ssize_t)head && ftruncate(fd, (off_t)length) == 0;
    /* close comes first in the test, so the descriptor is released even when a write failed. */
    return close(fd) == 0 && ok ? 0 : -1;
}

int reset_entry(const char* dir, const char* name) {
    int fd = open(in_dir(dir, name), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    static const unsigned char original[4] = {2, 3, 4, 5};
    int ok = pwrite(fd, original, 4, 2) == 4;
    return close(fd) == 0 && ok ? 0 : -1;
}

/* 1 when bytes 2 to 5 hold what bytes 70 to 73 hold and the rest is as made. */
int map_header_patched(const char* dir, const char* name) {
    int fd = open(in_dir(dir, name), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char bytes[100];
    ssize_t n = pread(fd, bytes, sizeof bytes, 0);
    close(fd);
    if (n != (ssize_t)sizeof bytes) return 0;
    for (unsigned i = 0; i < sizeof bytes; i++) {
        /* Byte 2 must read 70 and byte 5 must read 73, while byte 6 must still read 6. */
        unsigned expected = i >= 2 && i <= 5 ? i + 68 : i;
        if (bytes[i] != expected) return 0;
    }
    return 1;
}

static const char* other_name(long i) {
    static char name[32];
    snprintf(name, sizeof name, "other%06ld.dat", i);
    return name;
}

int make_other_files(const char* dir, long count) {
    for (long i = 0; i < count; i++) {
        int fd = open(in_dir(dir, other_name(i)), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        close(fd);
    }
    return 0;
}

static int remove_entry(const char* path, const struct stat* st, int type, struct FTW* ftw) {
    (void)st, (void)type, (void)ftw;
    return remove(path);
}

int remove_tree(const char* path) {
    /* FTW_DEPTH visits a directory after its contents, so remove finds it empty; FTW_PHYS keeps
       the walk from following symbolic links. */
    return nftw(path, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

int remove_in(const char* dir, const char* name) {
    /* A file that is already missing counts as removed. */
    return unlink(in_dir(dir, name)) == 0 || errno == ENOENT ? 0 : -1;
}

int rename_in(const char* dir, const char* from, const char* to) {
    char source[4096];
    /* Copied out because the second in_dir call overwrites the shared buffer. */
    snprintf(source, sizeof source, "%s", in_dir(dir, from));
    return rename(source, in_dir(dir, to));
}

int exists_in(const char* dir, const char* name) {
    struct stat st;
    return lstat(in_dir(dir, name), &st) == 0;
}

long long file_size(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? (long long)st.st_size : -1;
}
