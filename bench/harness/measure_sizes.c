/* Sizes of what ships: the stripped Linux binary and the DOS build. */
#include "bench.h"

/* Prints one table row for each of three built files, taking a null path and a negative file_size
   alike as not built. The Linux binary has no limit; the other two are judged in bytes, 6 * 1024 =
   6144 for VERSW.COM, and marked MARK_NA when absent. */
void measure_sizes(const struct bench_config* c) {
    table_section("4 sizes");
    long long linux_size = c->stripped ? file_size(c->stripped) : -1;
    table_row("versw for Linux, stripped", linux_size < 0 ? "not built" : fmt_kib_size(linux_size),
              "", MARK_NONE);
    long long com_size = c->com ? file_size(c->com) : -1;
    if (com_size < 0) {
        table_row("VERSW.COM", "not built", "<= 6 KiB", MARK_NA);
    } else {
        table_row("VERSW.COM", fmt_kib_size(com_size), "<= 6 KiB",
                  judge_at_most((double)com_size, 6 * 1024));
    }
    long long exe_size = c->exe ? file_size(c->exe) : -1;
    if (exe_size < 0) {
        table_row("versw.exe", "not built", "<= 64 KiB", MARK_NA);
    } else {
        table_row("versw.exe", fmt_kib_size(exe_size), "<= 64 KiB",
                  judge_at_most((double)exe_size, 64 * 1024));
    }
}
