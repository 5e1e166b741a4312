/* Shared declarations of the versw benchmark harness. */
#ifndef VERSW_BENCH_H
#define VERSW_BENCH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One finished child: wall time around fork/exec/wait, and its rusage. */
struct run_result {
    int64_t wall_ns;
    int64_t cpu_ns;  /* user + system */
    long maxrss_kib; /* peak resident memory */
    int status;      /* raw wait status */
};

int run_exited_zero(const struct run_result* run);

/* clock.c */
int64_t now_ns(void);

/* stats.c: a growing list of samples and its median */
struct series {
    double values[512];
    size_t count;
};
void series_add(struct series* s, double value);
double series_median(const struct series* s);
void round_order(int* order, int count);

/* spawn.c: run argv[0] in dir with standard input and output redirected. */
int wait_child(int pid, int64_t started, struct run_result* out);
int run_redirected(const char* const argv[], const char* dir, int in_fd, int out_fd,
                   struct run_result* out);
/* A headless DOSBox on `conf`, its streams on /dev/null, in a session of its
 * own with HOME at `home`; the child's pid, or -1. */
int start_dosbox(const char* conf, const char* home);
/* Up to `size` - 1 bytes of a small file, read at once into `text` and
 * ended with NUL; -1 when it cannot be read or is empty. */
int read_small_file(const char* path, char* text, size_t size);

/* pty_session.cpp: run a program at the tests' pseudo-terminal harness
 * (tests/support/pty_terminal.h), which answers the cursor position query
 * the moment it reads it, wait for the three prompt lines, leave it waiting for
 * key_delay_ns, type "l" and wait for the result line and the end. The CPU
 * of the wait is read from the child's CPU-time clock at both ends. */
struct pty_result {
    int64_t prompt_ns;   /* start to the three prompt lines */
    int64_t key_ns;      /* the key written to the result line */
    int64_t wait_cpu_ns; /* CPU of the child between the prompt and the key, -1 unknown */
    long wait_wakeups;   /* its voluntary context switches in the wait, from 0.1 s after the
                          * prompt to the key; -1 unknown */
    struct run_result run;
    const char* failure; /* NULL when the session went through */
};
int pty_available(void);
void run_at_pty(const char* path, const char* dir, int64_t key_delay_ns, struct pty_result* out);
extern const int64_t wakeups_settle_ns;

/* fixture.c: temporary directories and map header files */
int make_dir(const char* path);
int write_map_header(const char* dir, const char* name, long long length);
int map_header_patched(const char* dir, const char* name);
int reset_entry(const char* dir, const char* name);
int make_other_files(const char* dir, long count);
int remove_tree(const char* path);
int remove_in(const char* dir, const char* name);
int rename_in(const char* dir, const char* from, const char* to);
int exists_in(const char* dir, const char* name);
long long file_size(const char* path);

/* table.c: the one table */
enum mark { MARK_NONE, MARK_MET, MARK_MISSED, MARK_NA };
void table_section(const char* title);
void table_row(const char* label, const char* figure, const char* target, enum mark mark);
void table_note(const char* text);
const char* fmt_ms(double ns);
const char* fmt_seconds(double ns);
const char* fmt_mib(double kib);
const char* fmt_ratio(double ratio);
const char* fmt_kib_size(long long bytes);
const char* fmt_count(long count);
enum mark judge_at_most(double value, double limit);
enum mark judge_below(double value, double limit);

/* What one benchmark run works with. */
struct bench_config {
    const char* versw;    /* the release build */
    const char* floor;    /* bench/floor.c, built */
    const char* script;   /* bench/patch.sh */
    const char* stripped; /* a stripped copy of versw */
    const char* com;      /* VERSW.COM, may be missing */
    const char* exe;      /* versw.exe, may be missing */
    const char* plain;    /* bench/plain_prompt.c, built; may be missing */
    const char* asking;   /* bench/asking_prompt.c, built; may be missing */
    const char* root;     /* scratch directory, removed at the end */
    int short_mode;
    int key_fd;  /* a file holding "l" */
    int null_fd; /* /dev/null */
    char small_dir[4096];
};

void measure_redirected(const struct bench_config* c);
void measure_terminal(const struct bench_config* c);
void measure_growth(const struct bench_config* c);
void measure_sizes(const struct bench_config* c);
void measure_dosbox_idle(const struct bench_config* c);
void measure_dos_memory(const struct bench_config* c);

#ifdef __cplusplus
}
#endif

#endif
