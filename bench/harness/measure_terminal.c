/* versw at a pseudo-terminal that answers the cursor position query at
 * once: quick sessions for the prompt, the key and the peak, each beside a
 * session of the plain program (bench/plain_prompt.c, which asks nothing)
 * for the ratio of start to prompt and one of the asking program
 * (bench/asking_prompt.c, which asks and does nothing else) for what the
 * round trip alone costs, and a few sessions left waiting for the key for
 * the CPU and the wake-ups of the wait. */
#include <stdio.h>

#include "bench.h"

static const int64_t settle_ns = 20000000; /* prompt to key in a quick run */

struct figures {
    struct series prompt, key, rss, wait_cpu, wakeups, plain_ratio, asking_ratio;
    int failed;
    const char* failure;
};

static int session(const struct bench_config* c, int64_t delay, struct pty_result* out,
                   struct figures* f) {
    run_at_pty(c->versw, c->small_dir, delay, out);
    if (!out->failure) return 0;
    if (out->prompt_ns > 0) series_add(&f->prompt, (double)out->prompt_ns);
    f->failed++;
    f->failure = out->failure;
    return -1;
}

/* A comparison program's start to its prompt, 0 when it has none or failed. */
static double other_prompt_ns(const struct bench_config* c, const char* program) {
    struct pty_result other;
    if (!program) return 0;
    run_at_pty(program, c->small_dir, settle_ns, &other);
    return other.failure ? 0 : (double)other.prompt_ns;
}

static void quick_round(const struct bench_config* c, int round, struct figures* f) {
    struct pty_result quick;
    /* Which goes first alternates from round to round. */
    double plain = round % 2 ? other_prompt_ns(c, c->plain) : 0;
    double asking = round % 2 ? other_prompt_ns(c, c->asking) : 0;
    if (session(c, settle_ns, &quick, f) != 0) return;
    if (round % 2 == 0) {
        plain = other_prompt_ns(c, c->plain);
        asking = other_prompt_ns(c, c->asking);
    }
    series_add(&f->prompt, (double)quick.prompt_ns);
    series_add(&f->key, (double)quick.key_ns);
    series_add(&f->rss, (double)quick.run.maxrss_kib);
    if (plain > 0) series_add(&f->plain_ratio, (double)quick.prompt_ns / plain);
    if (plain > 0 && asking > 0) series_add(&f->asking_ratio, asking / plain);
}

static void waiting_round(const struct bench_config* c, int64_t wait_ns, struct figures* f) {
    struct pty_result slow;
    if (session(c, wait_ns, &slow, f) != 0) return;
    if (slow.wait_cpu_ns >= 0) series_add(&f->wait_cpu, (double)slow.wait_cpu_ns);
    if (slow.wait_wakeups >= 0) series_add(&f->wakeups, (double)slow.wait_wakeups);
}

static void print_figures(const struct figures* f, int64_t wait_ns) {
    char label[96], target[32], note[160];
    double seconds = (double)wait_ns / 1e9;
    double cpu_limit = 3e6 * seconds / 3.0; /* 0.1 percent of one core */
    double prompt = series_median(&f->prompt);
    double key = series_median(&f->key);
    double cpu = series_median(&f->wait_cpu);
    double rss = series_median(&f->rss);
    int none = f->key.count == 0;
    int no_prompt = f->prompt.count == 0;
    int no_wait = f->wait_cpu.count == 0;
    table_row("start to the three prompt lines", no_prompt ? "-" : fmt_ms(prompt), "< 5 ms",
              no_prompt ? MARK_NA : judge_below(prompt, 5e6));
    int no_ratio = f->plain_ratio.count == 0;
    table_row("  the same over the plain program's (asks nothing)",
              no_ratio ? "-" : fmt_ratio(series_median(&f->plain_ratio)), "<= 1.2",
              no_ratio ? MARK_NA : judge_at_most(series_median(&f->plain_ratio), 1.2));
    int no_asking = f->asking_ratio.count == 0;
    table_row("  the asking program's over the plain program's",
              no_asking ? "-" : fmt_ratio(series_median(&f->asking_ratio)), "", MARK_NONE);
    table_row("key \"l\" typed to the result line", none ? "-" : fmt_ms(key), "< 2 ms",
              none ? MARK_NA : judge_below(key, 2e6));
    snprintf(label, sizeof label, "CPU during a %.1f s key wait", seconds);
    snprintf(target, sizeof target, "<= %.1f ms", cpu_limit / 1e6);
    table_row(label, no_wait ? "-" : fmt_ms(cpu), target,
              no_wait ? MARK_NA : judge_at_most(cpu, cpu_limit));
    int no_wakeups = f->wakeups.count == 0;
    snprintf(label, sizeof label, "wake-ups in the key wait (%.1f s of it)",
             (double)(wait_ns - wakeups_settle_ns) / 1e9);
    table_row(label, no_wakeups ? "-" : fmt_count((long)series_median(&f->wakeups)), "0",
              no_wakeups ? MARK_NA : judge_at_most(series_median(&f->wakeups), 0));
    table_row("peak RSS", none ? "-" : fmt_mib(rss), "< 2 MiB",
              none ? MARK_NA : judge_below(rss, 2048));
    if (f->failed) {
        snprintf(note, sizeof note, "%d sessions failed (%s)%s", f->failed, f->failure,
                 f->key.count ? "" : ": not measured further");
        table_note(note);
    }
}

void measure_terminal(const struct bench_config* c) {
    static struct figures f;
    int rounds = c->short_mode ? 3 : 41;
    int waited_rounds = c->short_mode ? 1 : 5;
    int64_t wait_ns = c->short_mode ? 500000000 : 3000000000LL;
    char title[160];
    snprintf(title, sizeof title,
             "2 at a pseudo-terminal answering the cursor position query at once, %d + %d rounds",
             rounds, waited_rounds);
    table_section(title);
    if (!pty_available()) {
        table_note("no pseudo-terminal on this machine: not measured");
        return;
    }
    struct pty_result warm;
    if (session(c, settle_ns, &warm, &f) != 0) rounds = waited_rounds = 0;
    for (int round = 0; round < rounds; round++) quick_round(c, round, &f);
    for (int round = 0; round < waited_rounds; round++) waiting_round(c, wait_ns, &f);
    print_figures(&f, wait_ns);
}
