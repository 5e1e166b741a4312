/* The versw benchmark: one table of medians, each beside its target.
 * A figure above its target is reported, never an error: the exit status says only
 * whether the benchmark itself could run. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "bench.h"

/* Fills one bench_config from the command line, builds a scratch directory and passes the config
   to the six measurements in turn, then removes the directory. The config's root points into a
   buffer local to main, so it holds only while main runs. Bad options or an overlong scratch path
   exit with 2, a failed set-up with 1, and a completed run with 0. */
static const char usage[] =
    "usage: harness --versw PATH --floor PATH --script PATH [--stripped PATH] [--com PATH]\n"
    "               [--exe PATH] [--plain PATH] [--asking PATH] [--tmp DIR] [--short]\n";

static int parse_options(int argc, char** argv, struct bench_config* c, const char** tmp) {
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : NULL;
        /* Each option that takes a value picks the pointer to fill, so storing happens in one
           place below. An unknown option leaves slot NULL and a trailing option without a value
           leaves value NULL; both are refused. When an option is repeated, the last value wins. */
        const char** slot = NULL;
        if (strcmp(option, "--short") == 0) {
            c->short_mode = 1;
            continue;
        }
        if (strcmp(option, "--versw") == 0) slot = &c->versw;
        if (strcmp(option, "--floor") == 0) slot = &c->floor;
        if (strcmp(option, "--script") == 0) slot = &c->script;
        if (strcmp(option, "--stripped") == 0) slot = &c->stripped;
        if (strcmp(option, "--com") == 0) slot = &c->com;
        if (strcmp(option, "--exe") == 0) slot = &c->exe;
        if (strcmp(option, "--plain") == 0) slot = &c->plain;
        if (strcmp(option, "--asking") == 0) slot = &c->asking;
        if (strcmp(option, "--tmp") == 0) slot = tmp;
        if (!slot || !value) return -1;
        *slot = value;
        i++;
    }
    return c->versw && c->floor && c->script ? 0 : -1;
}

static void print_header(const struct bench_config* c) {
    char date[64];
    time_t now = time(NULL);
    strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", gmtime(&now));
    struct utsname host;
    uname(&host);
    printf("versw benchmark  %s  %ld cores online  Linux %s %s\n", date,
           sysconf(_SC_NPROCESSORS_ONLN), host.release, host.machine);
    printf("mode: %s\n",
           c->short_mode ? "short (keeps the benchmark working; figures not judged)" : "full");
    printf("binary: %s\n", c->versw);
    printf("Each figure is the median over repeated rounds; each ratio is taken within one\n");
    printf("round, then its median. Peak RSS is ru_maxrss from wait4. A figure above its\n");
    printf("target is reported, never an error.\n");
    printf("\n  %-48s %12s  %s\n", "measure", "median", "target");
}

static int set_up(struct bench_config* c, const char* tmp, char* root, size_t root_size) {
    snprintf(root, root_size, "%s/versw-bench.XXXXXX", tmp);
    /* mkdtemp replaces the X's in root itself. c->root is set only after it succeeds, which tells
       main whether there is a directory to remove. */
    if (!mkdtemp(root)) return -1;
    c->root = root;
    snprintf(c->small_dir, sizeof c->small_dir, "%s/small", root);
    char key_path[4200];
    snprintf(key_path, sizeof key_path, "%s/key", root);
    int fd = open(key_path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, "l", 1) != 1) return -1;
    c->key_fd = fd;
    c->null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (c->null_fd < 0 || make_dir(c->small_dir) != 0) return -1;
    return write_map_header(c->small_dir, "maphead.vrx", 100);
}

/* With standard input closed (as under some CI runners), the key file would
 * get descriptor 0, and dup2 onto itself would keep its close-on-exec flag:
 * the children would start without input. Keep 0 to 2 taken. */
static void occupy_standard_descriptors(void) {
    int fd;
    /* open returns the lowest free descriptor, so each pass fills one gap. With only 0 closed, the
       first pass takes 0, the second gets 3 or higher and ends the loop, and that one is closed. */
    while ((fd = open("/dev/null", O_RDWR)) >= 0 && fd <= 2) {
    }
    if (fd > 2) close(fd);
}

int main(int argc, char** argv) {
    /* Static storage starts at zero, so an optional path that was not given stays NULL. */
    static struct bench_config c;
    /* Has to run before set_up opens the key file and /dev/null. */
    occupy_standard_descriptors();
    const char* tmp = getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp";
    if (parse_options(argc, argv, &c, &tmp) != 0) {
        fputs(usage, stderr);
        return 2;
    }
    char root[1024];
    /* The template adds 19 characters, so 900 gives at most 919 and fits root with its NUL. */
    if (strlen(tmp) > 900) {
        fputs("harness: scratch directory path too long\n", stderr);
        return 2;
    }
    if (set_up(&c, tmp, root, sizeof root) != 0) {
        perror("harness: setting up the scratch directory");
        if (c.root) remove_tree(c.root);
        return 1;
    }
    /* Must precede the first output; line buffering shows each row as it is finished, even through
       a pipe. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    print_header(&c);
    measure_redirected(&c);
    measure_terminal(&c);
    measure_growth(&c);
    measure_sizes(&c);
    measure_dosbox_idle(&c);
    measure_dos_memory(&c);
    remove_tree(c.root);
    return 0;
}
