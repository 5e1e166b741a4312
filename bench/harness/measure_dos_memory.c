/* What VERSW.COM needs in DOS memory, read in DOSBox by the test helper
 * DOSTEST.COM (built beside VERSW.COM): DOSTEST H runs VERSW in holes of
 * free memory of several sizes below a guard block and notes the block size
 * VERSW resized itself to (the segment prefix, the unpacked image, the data
 * and the stack) and the bytes of its stack the run reached. The smallest
 * hole in which VERSW patched the file is the free memory a player needs
 * (DOS's copy of the environment comes out of it too). */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench.h"

/* Holes from well below to well above what VERSW needs, in paragraphs. */
enum { SMALLEST_HOLE = 0x300, LARGEST_HOLE = 0x400, HOLE_STEP = 4 };
enum { DOSBOX_SECONDS = 60 };

static int write_whole(const char* path, const char* bytes, size_t length) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int ok = write(fd, bytes, length) == (ssize_t)length;
    return close(fd) == 0 && ok ? 0 : -1;
}

/* The build directory of VERSW.COM, which holds DOSTEST.COM too. */
static void programs_dir(const char* com, char* dir, size_t size) {
    snprintf(dir, size, "%s", com);
    char* slash = strrchr(dir, '/');
    if (slash) {
        *slash = '\0';
    } else {
        snprintf(dir, size, ".");
    }
}

/* A batch that runs VERSW in every hole, each in its own directory. */
static int set_up_drive(const char* drive) {
    char batch[16384] = "@echo off\r\n";
    size_t used = strlen(batch);
    for (int hole = SMALLEST_HOLE; hole <= LARGEST_HOLE; hole += HOLE_STEP) {
        char dir[4400], key[4500];
        snprintf(dir, sizeof dir, "%s/H%X", drive, hole);
        snprintf(key, sizeof key, "%s/KEY", dir);
        if (make_dir(dir) != 0 || write_whole(key, "l", 1) != 0 ||
            write_map_header(dir, "MAPHEAD.VRX", 100) != 0) {
            return -1;
        }
        used += (size_t)snprintf(batch + used, sizeof batch - used,
                                 "CD C:\\H%X\r\nD:\\DOSTEST.COM H %X D:\\VERSW.COM < KEY > OUT\r\n",
                                 hole, hole);
    }
    used += (size_t)snprintf(batch + used, sizeof batch - used, "exit\r\n");
    char path[4400];
    snprintf(path, sizeof path, "%s/RUN.BAT", drive);
    return write_whole(path, batch, used);
}

static int run_dosbox(const char* dir, const char* drive, const char* programs) {
    char conf[4300], text[16384];
    snprintf(conf, sizeof conf, "%s/dosbox.conf", dir);
    snprintf(text, sizeof text,
             "[sdl]\nfullscreen=false\noutput=surface\n"
             "[dosbox]\nmemsize=4\n[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
             "[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
             "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
             "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
             "[dos]\nxms=false\nems=false\numb=false\n"
             "[autoexec]\nmount c \"%s\"\nmount d \"%s\"\nc:\ncall RUN.BAT\nexit\n",
             drive, programs);
    if (write_whole(conf, text, strlen(text)) != 0) return -1;
    int pid = start_dosbox(conf, dir);
    if (pid < 0) return -1;
    for (int tenth = 0; tenth < DOSBOX_SECONDS * 10; tenth++) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? 0 : -1;
        struct timespec t = {0, 100000000L};
        nanosleep(&t, NULL);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return -1;
}

struct hole_run {
    unsigned code, kept, stack;
};

/* DOSTEST's HOLE.DAT of one hole; -1 when missing. */
static int read_hole(const char* drive, int hole, struct hole_run* run) {
    char path[4400], text[128] = "";
    snprintf(path, sizeof path, "%s/H%X/HOLE.DAT", drive, hole);
    if (read_small_file(path, text, sizeof text) != 0) return -1;
    return sscanf(text, "code=%x guard=%*x-%*x headers=%*d chain=%*d kept=%x stack=%x", &run->code,
                  &run->kept, &run->stack) == 3
               ? 0
               : -1;
}

static void not_measured(const char* why) {
    table_row("block VERSW.COM keeps in DOS memory", "not measured", "", MARK_NA);
    table_note(why);
}

void measure_dos_memory(const struct bench_config* c) {
    table_section("6 VERSW.COM in DOS memory (DOSBox, DOSTEST H)");
    char programs[4096], helper[4200];
    if (c->com) programs_dir(c->com, programs, sizeof programs);
    snprintf(helper, sizeof helper, "%s/DOSTEST.COM", c->com ? programs : ".");
    if (!c->com || file_size(c->com) < 0 || file_size(helper) < 0 ||
        system("command -v dosbox > /dev/null 2>&1 < /dev/null") != 0) {
        not_measured("needs dosbox, VERSW.COM and DOSTEST.COM");
        return;
    }
    char dir[4200], drive[4300];
    snprintf(dir, sizeof dir, "%s/dos-memory", c->root);
    snprintf(drive, sizeof drive, "%s/c", dir);
    if (make_dir(dir) != 0 || make_dir(drive) != 0 || set_up_drive(drive) != 0 ||
        run_dosbox(dir, drive, programs) != 0) {
        not_measured("DOSBox did not run the holes to the end");
        return;
    }
    struct hole_run kept_run = {0, 0, 0};
    int smallest = -1;
    for (int hole = SMALLEST_HOLE; hole <= LARGEST_HOLE; hole += HOLE_STEP) {
        struct hole_run run;
        if (read_hole(drive, hole, &run) != 0 || run.code != 0) continue;
        if (smallest < 0) smallest = hole;
        kept_run = run;
    }
    if (smallest < 0) {
        not_measured("VERSW patched the file in no hole");
        return;
    }
    char figure[64];
    if (kept_run.kept == 0) {
        /* A VERSW.COM that never resizes its block keeps all it is given. */
        table_row("block it keeps: PSP, image, data and stack", "no resize", "", MARK_NONE);
    } else {
        snprintf(figure, sizeof figure, "%s B", fmt_count((long)kept_run.kept * 16));
        table_row("block it keeps: PSP, image, data and stack", figure, "", MARK_NONE);
        snprintf(figure, sizeof figure, "%s B", fmt_count((long)kept_run.stack));
        table_row("of that, stack a redirected run reaches", figure, "", MARK_NONE);
    }
    snprintf(figure, sizeof figure, "%s B", fmt_count((long)smallest * 16));
    table_row("smallest free block it patches in", figure, "", MARK_NONE);
    snprintf(figure, sizeof figure, "%s B", fmt_count((long)file_size(c->com)));
    table_row("VERSW.COM file (target in 4)", figure, "", MARK_NONE);
}
