/* DOSBox (cycles=auto, headless) while VERSW.COM waits for a key, against
 * DOSBox at its own prompt: the host CPU time of the DOSBox process over
 * one interval, each case in its own DOSBox, both in every round. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench.h"

/* Compares two DOSBox processes by the host CPU time they use over equal intervals. One directory,
   mounted as drive C in both cases, holds a copy of VERSW.COM and a map header. In each round
   dosbox_cpu starts a fresh DOSBox per case, lets it settle, reads its CPU counter twice and kills
   it. The two constants select the case and also index the round's results, so the running order
   does not affect where a figure lands. */
enum { WAITING, PROMPT };

static void sleep_ns(int64_t ns) {
    struct timespec t = {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    /* When a signal interrupts the sleep, nanosleep stores the time left in t, and the loop sleeps
       on for just that. */
    while (nanosleep(&t, &t) != 0) {
    }
}

/* utime + stime of a process, from /proc, in nanoseconds; -1 when gone. */
static int64_t process_cpu_ns(int pid) {
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    if (read_small_file(path, text, sizeof text) != 0) return -1;
    /* The command name stands in parentheses and may itself contain spaces or a ")", so the fields
       are counted from the last one. In "42 (a b) S 1", p + 2 points at the S. */
    const char* p = strrchr(text, ')');
    if (!p) return -1;
    unsigned long long utime = 0, stime = 0;
    /* after the command: state, then fields 4 to 13, then utime and stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) !=
        2) {
        return -1;
    }
    /* Converts clock ticks: at 100 ticks a second one tick is 10,000,000 ns, so 250 ticks give 2.5
       s. Differences finer than a tick cannot be seen. */
    return (int64_t)((utime + stime) * (1000000000ULL / (unsigned long long)sysconf(_SC_CLK_TCK)));
}

static int copy_file(const char* from, const char* to) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char buffer[8192];
    ssize_t got;
    int ok = in >= 0 && out >= 0;
    while (ok && (got = read(in, buffer, sizeof buffer)) > 0)
        ok = write(out, buffer, (size_t)got) == got;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return ok ? 0 : -1;
}

static int write_text(const char* path, const char* text) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    size_t length = strlen(text);
    int ok = write(fd, text, length) == (ssize_t)length;
    close(fd);
    return ok ? 0 : -1;
}

/* One DOSBox, settled, then its CPU over `interval_ns`; -1 when it failed. */
static int64_t dosbox_cpu(const char* dir, int which, int64_t settle_ns, int64_t interval_ns) {
    char conf[4300];
    snprintf(conf, sizeof conf, "%s/%s.conf", dir, which == WAITING ? "waiting" : "prompt");
    char text[8192];
    /* The cases differ only in the last autoexec line: VERSW.COM is started, or the line stays
       blank and DOSBox remains at its prompt. Neither has an exit command, so the caller has to
       end the process. */
    snprintf(text, sizeof text,
             "[sdl]\nfullscreen=false\noutput=surface\n"
             "[cpu]\ncycles=auto\n"
             "[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
             "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
             "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
             "[autoexec]\nmount c \"%s/c\"\nc:\n%s\n",
             dir, which == WAITING ? "VERSW.COM" : "");
    if (write_text(conf, text) != 0) return -1;
    int pid = start_dosbox(conf, dir);
    if (pid < 0) return -1;
    /* Keeps the cost of starting up out of the interval, since the first reading is taken only
       afterwards. */
    sleep_ns(settle_ns);
    int64_t before = process_cpu_ns(pid);
    sleep_ns(interval_ns);
    int64_t after = process_cpu_ns(pid);
    /* Both readings must come before this, as the /proc entry is gone once waitpid has reaped the
       child. */
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return before < 0 || after < 0 ? -1 : after - before;
}

void measure_dosbox_idle(const struct bench_config* c) {
    const int64_t interval_ns = c->short_mode ? 1000000000LL : 5000000000LL;
    const int64_t settle_ns = c->short_mode ? 1500000000LL : 2000000000LL;
    /* A full run takes about 3 x 2 x (2 + 5) = 42 s, a short one 2 x (1.5 + 1) = 5 s. */
    const int rounds = c->short_mode ? 1 : 3;
    char title[128];
    snprintf(title, sizeof title,
             "5 DOSBox host CPU over %.0f s (cycles=auto, headless), %d round%s",
             (double)interval_ns / 1e9, rounds, rounds == 1 ? "" : "s");
    table_section(title);
    if (!c->com || file_size(c->com) < 0 || system("command -v dosbox > /dev/null 2>&1") != 0) {
        table_row("DOSBox waiting for VERSW / at its prompt", "not measured", "<= 1.0 x", MARK_NA);
        table_note("needs dosbox and VERSW.COM");
        return;
    }
    char dir[4200], drive[4300], com[4400];
    snprintf(dir, sizeof dir, "%s/dosbox", c->root);
    snprintf(drive, sizeof drive, "%s/c", dir);
    snprintf(com, sizeof com, "%s/VERSW.COM", drive);
    /* The order matters: each directory must exist before what goes into it, and the first failure
       skips the rest. */
    if (make_dir(dir) != 0 || make_dir(drive) != 0 || copy_file(c->com, com) != 0 ||
        write_map_header(drive, "MAPHEAD.VRX", 100) != 0) {
        table_row("DOSBox waiting for VERSW / at its prompt", "not measured", "<= 1.0 x", MARK_NA);
        return;
    }
    struct series waiting = {0}, prompt = {0}, ratio = {0};
    for (int round = 0; round < rounds; round++) {
        int order[2] = {WAITING, PROMPT};
        round_order(order, 2);
        int64_t cpu[2] = {-1, -1};
        for (int i = 0; i < 2; i++)
            cpu[order[i]] = dosbox_cpu(dir, order[i], settle_ns, interval_ns);
        /* The prompt's figure is the divisor and must be above zero, while a waiting figure of
           zero is valid. A dropped round adds to none of the three series, so they stay in step. */
        if (cpu[WAITING] < 0 || cpu[PROMPT] <= 0) continue;
        series_add(&waiting, (double)cpu[WAITING]);
        series_add(&prompt, (double)cpu[PROMPT]);
        series_add(&ratio, (double)cpu[WAITING] / (double)cpu[PROMPT]);
    }
    if (ratio.count == 0) {
        table_row("DOSBox waiting for VERSW / at its prompt", "failed", "<= 1.0 x", MARK_NA);
        return;
    }
    table_row("DOSBox while VERSW waits for a key", fmt_seconds(series_median(&waiting)), "",
              MARK_NONE);
    table_row("DOSBox at its own prompt", fmt_seconds(series_median(&prompt)), "", MARK_NONE);
    /* This is the median of the rounds' ratios, not the ratio of the two medians. Waiting 2, 4, 9
       against prompt 1, 4, 3 gives ratios 2, 1, 3 and so 2, where the medians would give 4 / 3. */
    const double r = series_median(&ratio);
    table_row("VERSW waiting / DOSBox prompt", fmt_ratio(r), "<= 1.0 x", judge_at_most(r, 1.0));
}
