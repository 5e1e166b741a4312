/* The whole run with both streams redirected: versw against the floor (a C
 * program with the same reads and writes) and a shell script with dd. */
#include <stdio.h>

#include "bench.h"

enum { VERSW, FLOOR, SHELL, CONTENDERS };

static const char* const names[CONTENDERS] = {"versw", "floor (bench/floor.c)",
                                              "shell script (bench/patch.sh)"};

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
        if (reset_entry(c->small_dir, "maphead.vrx") != 0) return;
        if (run_one(c, who, &run) != 0 || !map_header_patched(c->small_dir, "maphead.vrx")) {
            snprintf(note, sizeof note, "%s did not rewrite maphead.vrx as expected", names[who]);
            table_note(note);
        }
    }
}

static void run_round(const struct bench_config* c, struct figures* f) {
    struct run_result runs[CONTENDERS];
    int order[CONTENDERS];
    round_order(order, CONTENDERS);
    for (int k = 0; k < CONTENDERS; k++) {
        int who = order[k];
        if (run_one(c, who, &runs[who]) != 0) f->failed[who]++;
        series_add(&f->wall[who], (double)runs[who].wall_ns);
        series_add(&f->rss[who], (double)runs[who].maxrss_kib);
    }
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
    table_row("versw / shell script wall time", fmt_ratio(vs), "< 0.33 x",
              judge_below(vs, 1.0 / 3));
    double rss = series_median(&f->rss[VERSW]);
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

void measure_redirected(const struct bench_config* c) {
    static struct figures f;
    int rounds = c->short_mode ? 5 : 51;
    char title[128];
    snprintf(title, sizeof title,
             "1 whole run, both streams redirected (\"l\", 100-byte maphead.vrx), %d rounds",
             rounds);
    table_section(title);
    check_contenders(c);
    struct run_result warm;
    for (int who = 0; who < CONTENDERS; who++) run_one(c, who, &warm);
    for (int round = 0; round < rounds; round++) run_round(c, &f);
    print_figures(&f);
}
