/* The whole run with both streams redirected: versw against the floor (a C
 * program with the same reads and writes) and a shell script with dd; and
 * the system calls of versw and of the floor in one such run, for each key,
 * counted by the harness itself through ptrace. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench.h"

/* Times versw, the floor and the shell script side by side in one directory and prints the medians
   of their wall time and peak memory, with ratios formed inside each round. The enumerators index
   the names, the argument lists and the series alike, so all of these must keep one order and
   CONTENDERS must stay last. measure_redirected first checks that each contender does the job,
   warms up, then runs the rounds. The system calls are counted afterwards in separate runs under
   ptrace, so the cost of tracing stays out of the times. */
enum { VERSW, FLOOR, SHELL, CONTENDERS };

static const char* const names[CONTENDERS] = {"versw", "floor (bench/floor.c)",
                                              "shell script (bench/patch.sh)"};

/* The two ratio series hold one quotient per round, so a spell in which the whole machine is slow
   weighs on both sides of it. Their medians need not equal the quotient of the wall time medians. */
struct figures {
    struct series wall[CONTENDERS];
    struct series rss[CONTENDERS];
    struct series versw_over_floor;
    struct series versw_over_shell;
    int failed[CONTENDERS];
};

static int run_one(const struct bench_config* c, int who, struct run_result* out) {
    const char* versw_argv[] = {c->versw, NULL};
    const char* floor_argv[] = {c->floor, NULL};
    const char* shell_argv[] = {"/bin/sh", c->script, NULL};
    /* Indexed by the enum above, so the order here has to follow it. */
    const char* const* argv[CONTENDERS] = {versw_argv, floor_argv, shell_argv};
    if (run_redirected(argv[who], c->small_dir, c->key_fd, c->null_fd, out) != 0) return -1;
    return run_exited_zero(out) ? 0 : -1;
}

/* Each contender once on a fresh entry, so that a wrong figure is not
 * taken for a fast one. */
static void check_contenders(const struct bench_config* c) {
    for (int who = 0; who < CONTENDERS; who++) {
        struct run_result run;
        char note[160];
        /* Reset for each contender and not once: the one before has already patched the header,
           and its work would pass for that of the next. */
        if (reset_entry(c->small_dir, "maphead.vrx") != 0) return;
        if (run_one(c, who, &run) != 0 || !map_header_patched(c->small_dir, "maphead.vrx")) {
            snprintf(note, sizeof note, "%s did not rewrite maphead.vrx as expected", names[who]);
            table_note(note);
        }
    }
}

static void run_round(const struct bench_config* c, struct figures* f) {
    /* Indexed by contender, not by place in the order, so the ratios below pair the right runs
       whatever order the round had. */
    struct run_result runs[CONTENDERS];
    int order[CONTENDERS];
    round_order(order, CONTENDERS);
    for (int k = 0; k < CONTENDERS; k++) {
        int who = order[k];
        if (run_one(c, who, &runs[who]) != 0) f->failed[who]++;
        series_add(&f->wall[who], (double)runs[who].wall_ns);
        series_add(&f->rss[who], (double)runs[who].maxrss_kib);
    }
    /* 300 us for versw and 200 us for the floor give 1.5, which is just the limit printed later. */
    series_add(&f->versw_over_floor, (double)runs[VERSW].wall_ns / (double)runs[FLOOR].wall_ns);
    series_add(&f->versw_over_shell, (double)runs[VERSW].wall_ns / (double)runs[SHELL].wall_ns);
}

static void print_figures(const struct figures* f) {
    char label[96];
    for (int who = 0; who < CONTENDERS; who++) {
        snprintf(label, sizeof label, "%s wall time", names[who]);
        table_row(label, fmt_ms(series_median(&f->wall[who])), "", MARK_NONE);
    }
    double vf = series_median(&f->versw_over_floor);
    double vs = series_median(&f->versw_over_shell);
    table_row("versw / floor wall time", fmt_ratio(vf), "<= 1.5 x", judge_at_most(vf, 1.5));
    /* The printed 0.33 is rounded; the figure is judged against 1/3, so 0.332 is still below the
       limit. */
    table_row("versw / shell script wall time", fmt_ratio(vs), "< 0.33 x",
              judge_below(vs, 1.0 / 3));
    double rss = series_median(&f->rss[VERSW]);
    /* The series is in KiB, so 1.5 MiB is 1536 here. */
    table_row("versw peak RSS", fmt_mib(rss), "< 1.5 MiB", judge_below(rss, 1.5 * 1024));
    for (int who = FLOOR; who < CONTENDERS; who++) {
        snprintf(label, sizeof label, "%s peak RSS", names[who]);
        table_row(label, fmt_mib(series_median(&f->rss[who])), "", MARK_NONE);
    }
    for (int who = 0; who < CONTENDERS; who++) {
        if (!f->failed[who]) continue;
        snprintf(label, sizeof label, "%s failed in %d rounds", names[who], f->failed[who]);
        table_note(label);
    }
}

/* ---- System calls ------------------------------------------------------ */

/* The child stops after its exec; from there on every system call stops it
 * twice (entry and exit; exit_group at entry only), and the entries are
 * counted. The exec itself is not counted, for either program. Signals
 * that reach the child go on to it. -1 when the run could not be counted. */
static long count_syscalls(const char* path, const char* dir, int in_fd, int out_fd) {
    /* The child's descriptor 0 shares its file offset with in_fd, so a run leaves the offset
       behind the key. Without the rewind the next program would read end of file. */
    if (lseek(in_fd, 0, SEEK_SET) < 0) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir) != 0) _exit(126);
        if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(out_fd, 2) < 0) _exit(126);
        /* Asked for last, so that the setup above runs untraced. A successful execv then stops the
           child with SIGTRAP, which is the stop the parent waits for first. */
        if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(125);
        char* const argv[] = {(char*)path, NULL};
        execv(path, argv);
        _exit(127);
    }
    int status = 0;
    /* When the setup or the exec fails, the child exits with 125 to 127 and this wait reports an
       end instead of a stop. */
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        if (!WIFEXITED(status) && !WIFSIGNALED(status)) kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    /* TRACESYSGOOD sets bit 0x80 in the signal of a system call stop, which tells it from a plain
       SIGTRAP. EXITKILL ends the child if the harness dies first. */
    ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(long)(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    long entries = 0;
    int in_call = 0;
    int pass_on = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, NULL, (void*)(long)pass_on) != 0) break;
        if (waitpid(pid, &status, 0) != pid) break;
        pass_on = 0;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            /* The wait has already reaped the child here, so nothing is left to kill. */
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? entries : -1;
        }
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            /* A program that does one write and then exit_group stops three times, at entry, exit
               and entry, and counts 2. */
            if (!in_call) entries++;
            in_call = !in_call;
        } else if (WSTOPSIG(status) != SIGTRAP) {
            /* Tracing holds the signal back; the next PTRACE_SYSCALL delivers it. A plain SIGTRAP
               is dropped. */
            pass_on = WSTOPSIG(status);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

/* Returns an open descriptor that the caller closes, with its offset behind the key;
   count_syscalls rewinds it. Root "/tmp/b" and key "l" give /tmp/b/key-l holding the one byte l. */
static int key_file(const char* root, const char* key) {
    char path[4200];
    snprintf(path, sizeof path, "%s/key-%s", root, key);
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (write(fd, key, strlen(key)) != (ssize_t)strlen(key)) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Counted on a fresh entry each time, so that both programs do the whole
 * job. */
static long counted_run(const struct bench_config* c, const char* path, int key_fd) {
    if (reset_entry(c->small_dir, "maphead.vrx") != 0) return -1;
    return count_syscalls(path, c->small_dir, key_fd, c->null_fd);
}

/* Feeds both the printed target and the judgement, so the two cannot drift apart. */
static const long syscall_margin = 8;

static void print_syscall_rows(const struct bench_config* c) {
    static const char* const keys[] = {"l", "n"};
    char label[96];
    char target[32];
    for (size_t k = 0; k < sizeof keys / sizeof keys[0]; k++) {
        int fd = key_file(c->root, keys[k]);
        /* Without a key file both counts become -1, and the one test below covers that case and a
           failed run. */
        long versw = fd < 0 ? -1 : counted_run(c, c->versw, fd);
        long floor = fd < 0 ? -1 : counted_run(c, c->floor, fd);
        if (fd >= 0) close(fd);
        if (versw < 0 || floor < 0) {
            snprintf(label, sizeof label, "system calls with key \"%s\" could not be counted",
                     keys[k]);
            table_note(label);
            continue;
        }
        snprintf(label, sizeof label, "versw system calls, key \"%s\"", keys[k]);
        table_row(label, fmt_count(versw), "", MARK_NONE);
        snprintf(label, sizeof label, "floor (bench/floor.c) system calls, key \"%s\"", keys[k]);
        table_row(label, fmt_count(floor), "", MARK_NONE);
        snprintf(label, sizeof label, "versw - floor system calls, key \"%s\"", keys[k]);
        snprintf(target, sizeof target, "<= %ld", syscall_margin);
        table_row(label, fmt_count(versw - floor), target,
                  judge_at_most((double)(versw - floor), (double)syscall_margin));
        snprintf(label, sizeof label, "versw / floor system calls, key \"%s\"", keys[k]);
        /* The divisor is at least 1, since a counted run has at least the call that ended it. */
        table_row(label, fmt_ratio((double)versw / (double)floor), "", MARK_NONE);
    }
}

void measure_redirected(const struct bench_config* c) {
    /* Static, so it starts zeroed; a second call in the same process would add to the figures of
       the first. */
    static struct figures f;
    /* With an odd number of rounds the median is a value really measured, not the mean of two. */
    int rounds = c->short_mode ? 5 : 51;
    char title[128];
    snprintf(title, sizeof title,
             "1 whole run, both streams redirected (\"l\", 100-byte maphead.vrx), %d rounds",
             rounds);
    table_section(title);
    check_contenders(c);
    struct run_result warm;
    /* Warm-up whose figures are thrown away. Neither these runs nor the timed ones reset the
       entry. */
    for (int who = 0; who < CONTENDERS; who++) run_one(c, who, &warm);
    for (int round = 0; round < rounds; round++) run_round(c, &f);
    print_figures(&f);
    print_syscall_rows(c);
}
