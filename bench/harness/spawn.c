/* One child run with both streams redirected, timed around fork/exec/wait.
 * fork (not vfork or posix_spawn) so that the child's peak resident memory
 * starts from its own small copy and not from the harness's. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench.h"

/* Passed unchanged to execve, so a redirected run sees the harness's own environment. */
extern char** environ;

int run_exited_zero(const struct run_result* run) {
    return WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0;
}

/* User and system time added together. The cast comes first so that the seconds are multiplied in
   64 bits: 1.25 s user and 0.5 s system give 1 * 1000000000 + 750000 * 1000 = 1750000000. */
static int64_t rusage_cpu_ns(const struct rusage* ru) {
    return ((int64_t)ru->ru_utime.tv_sec + ru->ru_stime.tv_sec) * 1000000000 +
           ((int64_t)ru->ru_utime.tv_usec + ru->ru_stime.tv_usec) * 1000;
}

/* A run that hangs is ended after run_limit_s, and counts as failed. */
static const unsigned run_limit_s = 10;
static volatile sig_atomic_t run_overdue;

static void note_overdue(int signal_number) {
    (void)signal_number;
    run_overdue = 1;
}

static void arm_run_limit(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = note_overdue; /* no SA_RESTART: wait4 returns EINTR */
    sigaction(SIGALRM, &action, NULL);
    /* Cleared before the alarm is set, or the flag of an earlier overdue run would get this child
       killed at its first interrupted wait. */
    run_overdue = 0;
    alarm(run_limit_s);
}

int wait_child(int pid, int64_t started, struct run_result* out) {
    int status = 0;
    struct rusage ru;
    /* The alarm interrupts wait4 with EINTR; the child is then killed and the loop waits once
       more, which reaps it and fills in its status and usage. A death by SIGKILL is no normal
       exit, so run_exited_zero is false for it. */
    while (wait4(pid, &status, 0, &ru) < 0) {
        if (errno != EINTR) return -1;
        if (run_overdue) kill(pid, SIGKILL);
    }
    out->wall_ns = now_ns() - started;
    out->cpu_ns = rusage_cpu_ns(&ru);
    out->maxrss_kib = ru.ru_maxrss;
    out->status = status;
    return 0;
}

int run_redirected(const char* const argv[], const char* dir, int in_fd, int out_fd,
                   struct run_result* out) {
    /* The child's duplicated descriptor shares this file offset, so without the rewind a second
       run would start where the first stopped reading. Input that cannot seek, such as a pipe, is
       refused here. */
    if (lseek(in_fd, 0, SEEK_SET) < 0) return -1;
    arm_run_limit();
    int64_t started = now_ns();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        /* The directory changes before execve, so a relative argv[0] is looked up from dir. Status
           126 means the setup failed, 127 that the program could not be executed. */
        if (chdir(dir) != 0) _exit(126);
        if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(out_fd, 2) < 0) _exit(126);
        execve(argv[0], (char* const*)argv, environ);
        _exit(127);
    }
    int rc = wait_child(pid, started, out);
    alarm(0);
    return rc;
}

/* Returns at once with the child's pid, or -1 when fork fails; waiting for the child is left to
   the caller. */
int start_dosbox(const char* conf, const char* home) {
    int pid = fork();
    if (pid != 0) return pid;
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    setsid();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", home, 1);
    execlp("dosbox", "dosbox", "-conf", conf, "-noconsole", (char*)NULL);
    _exit(127);
}

int read_small_file(const char* path, char* text, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    /* One byte is kept for the terminator, so size must be at least 1. A longer file is cut to
       size - 1 bytes, and an empty one counts as a failure. */
    ssize_t got = read(fd, text, size - 1);
    close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    return 0;
}
