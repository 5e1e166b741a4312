/* Samples of one figure and their median. */
#include <stdlib.h>
#include <string.h>

#include "bench.h"

void series_add(struct series* s, double value) {
    if (s->count < sizeof s->values / sizeof s->values[0]) s->values[s->count++] = value;
}

static int compare_doubles(const void* a, const void* b) {
    double x = *(const double*)a;
    double y = *(const double*)b;
    return (x > y) - (x < y);
}

/* The median of the samples; the middle two averaged for an even count. */
double series_median(const struct series* s) {
    if (s->count == 0) return 0.0;
    double sorted[sizeof s->values / sizeof s->values[0]];
    memcpy(sorted, s->values, s->count * sizeof sorted[0]);
    qsort(sorted, s->count, sizeof sorted[0], compare_doubles);
    size_t mid = s->count / 2;
    return s->count % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2.0;
}
