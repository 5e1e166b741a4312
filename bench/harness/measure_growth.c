/* Whether a run's cost grows with the map header's size or the directory's:
 * each round runs the small case and the three large ones, and every large
 * case is divided by the small case of its own round. */
#include <stdio.h>

#include "bench.h"

/* Times whole redirected runs in four cases and relates the three large ones to SMALL. After
   set_up, one check confirms that the scanning case really rewrites the file, a warm-up pass runs
   each case once, and the timed rounds follow. EXACT and OTHER_CASE share one crowded directory,
   so OTHER_CASE must leave the map header under its exact name again. SMALL comes first so that
   loops over the large cases can start at SPARSE, and CASES is the number of cases. */
enum { SMALL, SPARSE, EXACT, OTHER_CASE, CASES };

static const char exact_name[] = "maphead.vrx";
static const char other_case_name[] = "Maphead.vrx";
static const char upper_name[] = "MAPHEAD.VRX";

struct growth {
    const struct bench_config* c;
    char sparse_dir[4096];
    char many_dir[4096];
    long other_files;
    struct series wall[CASES];
    struct series ratio[CASES];
    int failed;
};

static const char* dir_of(const struct growth* g, int which) {
    if (which == SPARSE) return g->sparse_dir;
    if (which == SMALL) return g->c->small_dir;
    return g->many_dir;
}

static int set_up(struct growth* g) {
    const struct bench_config* c = g->c;
    snprintf(g->sparse_dir, sizeof g->sparse_dir, "%s/sparse", c->root);
    snprintf(g->many_dir, sizeof g->many_dir, "%s/many", c->root);
    if (make_dir(g->sparse_dir) != 0 || make_dir(g->many_dir) != 0) return -1;
    /* 1LL << 30 is 1,073,741,824 bytes, but only the first 100 are written, so the file takes
       little disk space. */
    if (write_map_header(g->sparse_dir, exact_name, 1LL << 30) != 0) return -1;
    if (write_map_header(g->many_dir, exact_name, 100) != 0) return -1;
    return make_other_files(g->many_dir, g->other_files);
}

/* The other-case run finds the file only by scanning; it is renamed there
 * and back, and a file created under the upper-cased name is taken away. */
static int run_case(struct growth* g, int which, struct run_result* out) {
    const char* argv[] = {g->c->versw, NULL};
    const char* dir = dir_of(g, which);
    /* Renaming happens outside run_redirected, which takes the wall time itself, so it adds
       nothing to the figure. */
    if (which == OTHER_CASE && rename_in(dir, exact_name, other_case_name) != 0) return -1;
    int rc = run_redirected(argv, dir, g->c->key_fd, g->c->null_fd, out);
    if (which == OTHER_CASE) {
        /* Usually there is nothing to remove, which remove_in accepts. This and the rename back
           happen even after a failed run, or the next case would not find the exact name. */
        remove_in(dir, upper_name);
        if (rename_in(dir, other_case_name, exact_name) != 0) return -1;
    }
    return rc == 0 && run_exited_zero(out) ? 0 : -1;
}

static void check_other_case(struct growth* g) {
    struct run_result run;
    rename_in(g->many_dir, exact_name, other_case_name);
    /* Puts bytes 2 to 5 back to their made values, so the check below can pass only if this run
       patched them. */
    reset_entry(g->many_dir, other_case_name);
    const char* argv[] = {g->c->versw, NULL};
    run_redirected(argv, g->many_dir, g->c->key_fd, g->c->null_fd, &run);
    /* Catches two outcomes: a new file created under the upper-cased name, and an existing file
       left unpatched. Either gives a note, and the measurement goes on. */
    if (exists_in(g->many_dir, upper_name) || !map_header_patched(g->many_dir, other_case_name)) {
        table_note("versw did not find and rewrite Maphead.vrx by scanning");
    }
    remove_in(g->many_dir, upper_name);
    rename_in(g->many_dir, other_case_name, exact_name);
}

static void run_round(struct growth* g) {
    struct run_result runs[CASES];
    int order[CASES];
    round_order(order, CASES);
    for (int k = 0; k < CASES; k++) {
        /* Results are stored by case, not by position, so the ratios below do not depend on the
           round's order. */
        int which = order[k];
        if (run_case(g, which, &runs[which]) != 0) g->failed++;
        series_add(&g->wall[which], (double)runs[which].wall_ns);
    }
    for (int which = SPARSE; which < CASES; which++) {
        /* Dividing within the round cancels load that slows the whole round: 2.2 ms against 2.0 ms
           gives 1.1, and so does 4.4 against 4.0. */
        series_add(&g->ratio[which], (double)runs[which].wall_ns / (double)runs[SMALL].wall_ns);
    }
}

static void print_figures(const struct growth* g) {
    char exact_label[96], other_label[96], note[96];
    snprintf(exact_label, sizeof exact_label, "%s other files, exact name",
             fmt_count(g->other_files));
    snprintf(other_label, sizeof other_label, "%s other files, name only as %s",
             fmt_count(g->other_files), other_case_name);
    table_row("100-byte file, empty directory", fmt_ms(series_median(&g->wall[SMALL])), "",
              MARK_NONE);
    table_row("1 GiB sparse file", fmt_ms(series_median(&g->wall[SPARSE])), "", MARK_NONE);
    table_row(exact_label, fmt_ms(series_median(&g->wall[EXACT])), "", MARK_NONE);
    table_row(other_label, fmt_ms(series_median(&g->wall[OTHER_CASE])), "", MARK_NONE);
    double sparse = series_median(&g->ratio[SPARSE]);
    double exact = series_median(&g->ratio[EXACT]);
    table_row("1 GiB sparse file / 100-byte file", fmt_ratio(sparse), "< 1.2 x",
              judge_below(sparse, 1.2));
    table_row("other files, exact name / empty directory", fmt_ratio(exact), "< 1.2 x",
              judge_below(exact, 1.2));
    /* The scanning case is shown without a target and is not judged. */
    table_row("other files, other case / empty directory",
              fmt_ratio(series_median(&g->ratio[OTHER_CASE])), "", MARK_NONE);
    if (g->failed) {
        snprintf(note, sizeof note, "%d runs failed", g->failed);
        table_note(note);
    }
}

void measure_growth(const struct bench_config* c) {
    /* Static storage starts the series counts and failed at zero, and keeps eight series of 512
       doubles, over 32 KiB, off the stack. */
    static struct growth g;
    g.c = c;
    g.other_files = c->short_mode ? 1000 : 100000;
    /* 31 rounds of four cases make 124 timed runs; the odd count makes each median a value that
       was actually measured. */
    int rounds = c->short_mode ? 3 : 31;
    char title[128];
    snprintf(title, sizeof title,
             "3 growth: whole redirected run against the small case, %d rounds", rounds);
    table_section(title);
    if (set_up(&g) != 0) {
        table_note("could not set up the directories: not measured");
        return;
    }
    check_other_case(&g);
    struct run_result warm;
    /* Results of this pass are dropped, and its failures are not counted, since only run_round
       raises failed. */
    for (int which = 0; which < CASES; which++) run_case(&g, which, &warm);
    for (int round = 0; round < rounds; round++) run_round(&g);
    print_figures(&g);
}
