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

/* A fresh order of 0..count-1 for each round (Fisher-Yates on a fixed
 * linear congruential sequence), so that no case always follows the same
 * neighbour and no run is always first. */
void round_order(int* order, int count) {
    static uint32_t state = 12345;
    for (int i = 0; i < count; i++) order[i] = i;
    for (int i = count - 1; i > 0; i--) {
        state = state * 1103515245u + 12345u;
        int j = (int)((state >> 16) % (uint32_t)(i + 1));
        int kept = order[i];
        order[i] = order[j];
        order[j] = kept;
    }
}
