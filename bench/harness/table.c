/* The table: one row per figure, its target beside it and the verdict. A
   figure above its target is what this machine measured, not a failure. */
#include <stdio.h>

#include "bench.h"

static const char* const mark_names[] = {"", "met", "above target on this machine", "n/a"};

void table_section(const char* title) {
    printf("\n%s\n", title);
}

void table_row(const char* label, const char* figure, const char* target, enum mark mark) {
    char line[160];
    int n = snprintf(line, sizeof line, "  %-48s %12s  %-12s %s", label, figure, target,
                     mark_names[mark]);
    if (n < 0) return;
    size_t end = (size_t)n < sizeof line ? (size_t)n : sizeof line - 1;
    while (end > 0 && line[end - 1] == ' ') end--;
    printf("%.*s\n", (int)end, line);
}

void table_note(const char* text) {
    printf("  note: %s\n", text);
}

/* Each formatter has a few buffers of its own, so one row can use several. */
#define FORMAT(...)                                \
    static char buffers[4][32];                    \
    static int next;                               \
    char* out = buffers[next++ % 4];               \
    snprintf(out, sizeof buffers[0], __VA_ARGS__); \
    return out

const char* fmt_ms(double ns) {
    FORMAT("%.3f ms", ns / 1e6);
}
const char* fmt_seconds(double ns) {
    FORMAT("%.3f s", ns / 1e9);
}
const char* fmt_mib(double kib) {
    FORMAT("%.2f MiB", kib / 1024.0);
}
const char* fmt_ratio(double ratio) {
    FORMAT("%.2f x", ratio);
}
const char* fmt_kib_size(long long bytes) {
    FORMAT("%.1f KiB", (double)bytes / 1024.0);
}

enum mark judge_at_most(double value, double limit) {
    return value <= limit ? MARK_MET : MARK_MISSED;
}

enum mark judge_below(double value, double limit) {
    return value < limit ? MARK_MET : MARK_MISSED;
}

/* 100000 as "100,000" */
const char* fmt_count(long count) {
    static char out[32];
    char digits[24];
    int n = snprintf(digits, sizeof digits, "%ld", count);
    size_t at = 0;
    for (int i = 0; i < n; i++) {
        if (i > 0 && (n - i) % 3 == 0) out[at++] = ',';
        out[at++] = digits[i];
    }
    out[at] = 0;
    return out;
}
