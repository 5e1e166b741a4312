/* One run at a pseudo-terminal: 80 by 25, cursor reported at row 1 column 1
 * the moment it is asked for, "l" typed once the prompt stands and the
 * requested wait has passed. */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "bench.h"
#include "screen_reader.h"

/* Runs a program on the slave side of a new pseudo-terminal and plays the terminal and the typist
   on the master side, in one loop. Each step either acts on a time that has come due or polls for
   output. Output goes through the screen reader, then the queries in it are answered, then the
   text gathered so far may move the session to its next phase. All state sits in struct session,
   and the figures land in its out as the phases pass; a null failure at the end means the run
   succeeded. */
extern char** environ;

/* Applies to each phase anew, since enter restarts the clock; the key wait is exempt. */
static const int64_t phase_limit_ns = 5000000000LL;
static const char cursor_report[] = "\033[1;1R";
/* The wake-ups of the key wait are counted from this long after the prompt,
 * once versw has gone to sleep in it; -1 until then. */
const int64_t wakeups_settle_ns = 100000000;

/* Passed in this order, though a failure may jump to ENDED. KEY_WAIT ends by the clock, the phases
   around it by what the program writes or by its end. */
enum phase { AWAIT_PROMPT, KEY_WAIT, AWAIT_RESULT, AWAIT_END, ENDED };

struct session {
    int master;
    pid_t pid;
    int64_t started;
    int64_t phase_started;
    int64_t key_delay_ns;
    int64_t key_sent;
    int64_t wait_cpu_start;
    /* -2 while the count is still to be taken, -1 when it could not be read, otherwise the count. */
    long wait_wakeups_start;
    enum phase phase;
    struct screen_reader screen;
    struct pty_result* out;
};

static int open_master(void) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return -1;
    /* Rows come first, then columns. The size is set before the fork, so the child finds 80 by 25
       from its start. */
    struct winsize size = {25, 80, 0, 0};
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ioctl(master, TIOCSWINSZ, &size) != 0) {
        close(master);
        return -1;
    }
    return master;
}

int pty_available(void) {
    int master = open_master();
    if (master < 0) return 0;
    close(master);
    return 1;
}

/* The environment with TERM=xterm, made before the fork: the child does as
 * little as it can before exec, since all it touches counts in its peak. */
static char* const* terminal_environment(void) {
    static char* env[512];
    static char term[] = "TERM=xterm";
    size_t n = 0;
    /* Stops at n = 510, which leaves the last two slots for TERM and the closing NULL; further
       variables are dropped. */
    for (char** e = environ; *e && n + 2 < sizeof env / sizeof env[0]; e++) {
        if (strncmp(*e, "TERM=", 5) != 0) env[n++] = *e;
    }
    env[n++] = term;
    env[n] = NULL;
    return env;
}

static void exec_at_slave(const char* slave, const char* path, const char* dir, char* const* env) {
    /* Only a session leader can take a controlling terminal, so this has to precede TIOCSCTTY. */
    setsid();
    int fd = open(slave, O_RDWR);
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    if (dup2(fd, 0) < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
    /* A descriptor of 0 to 2 is itself one of the standard streams and must stay open. */
    if (fd > 2) close(fd);
    if (chdir(dir) != 0) _exit(126);
    const char* argv[] = {path, NULL};
    execve(path, (char* const*)argv, env);
    _exit(127);
}

/* The child's user + system time so far, -1 when it cannot be read. */
static int64_t child_cpu_ns(pid_t pid) {
    clockid_t clock;
    struct timespec ts;
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

/* The child's voluntary context switches so far: each time it slept and
 * something woke it. -1 when /proc cannot say. */
static long child_wakeups(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    if (!status) return -1;
    long count = -1;
    while (fgets(line, sizeof line, status)) {
        if (sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1) break;
    }
    fclose(status);
    return count;
}

static void enter(struct session* s, enum phase next) {
    s->phase = next;
    s->phase_started = now_ns();
}

static void answer_queries(struct session* s) {
    for (; s->screen.pending_queries > 0; s->screen.pending_queries--) {
        /* The terminating zero is not sent. If the write fails, the query stays pending and is
           tried again after the next output. */
        if (write(s->master, cursor_report, sizeof cursor_report - 1) < 0) return;
    }
}

static int prompt_stands(const struct screen_reader* screen) {
    for (int i = 0; i < 3; i++) {
        if (!screen_reader_shows(screen, prompt_lines[i])) return 0;
    }
    return 1;
}

static void look_at_screen(struct session* s) {
    /* Taken before the text is searched, so the search does not count in the figures. */
    int64_t now = now_ns();
    if (s->phase == AWAIT_PROMPT && prompt_stands(&s->screen)) {
        s->out->prompt_ns = now - s->started;
        s->wait_cpu_start = child_cpu_ns(s->pid);
        s->wait_wakeups_start = -2;
        enter(s, KEY_WAIT);
    } else if (s->phase == AWAIT_RESULT && screen_reader_shows(&s->screen, low_result_line)) {
        s->out->key_ns = now - s->key_sent;
        enter(s, AWAIT_END);
    }
}

static void type_key(struct session* s) {
    int64_t cpu = child_cpu_ns(s->pid);
    /* One unreadable end spoils the difference, so it becomes -1, as do the wake-ups below. */
    s->out->wait_cpu_ns = cpu < 0 || s->wait_cpu_start < 0 ? -1 : cpu - s->wait_cpu_start;
    long wakeups = child_wakeups(s->pid);
    s->out->wait_wakeups =
        wakeups < 0 || s->wait_wakeups_start < 0 ? -1 : wakeups - s->wait_wakeups_start;

    /* Read after the bookkeeping above and right before the write, so key_ns covers the program's
       answer alone. */
    s->key_sent = now_ns();
    if (write(s->master, "l", 1) != 1) s->out->failure = "could not type the key";
    enter(s, AWAIT_RESULT);
}

static const char* timeout_failure(enum phase phase) {
    if (phase == AWAIT_PROMPT) return "no prompt within 5 s";
    if (phase == AWAIT_RESULT) return "no result line within 5 s";
    return "did not end within 5 s";
}

/* Milliseconds poll may sleep before the phase needs attention. */
static int counting_due(const struct session* s) {
    /* Needs a wait of more than 200 ms. In a shorter one the start stays at -2, and type_key
       reports -1 wake-ups. */
    return s->phase == KEY_WAIT && s->wait_wakeups_start == -2 &&
           s->key_delay_ns > 2 * wakeups_settle_ns;
}

static int poll_timeout_ms(const struct session* s, int64_t now) {
    int64_t due = s->phase == KEY_WAIT ? s->phase_started + s->key_delay_ns
                                       : s->phase_started + phase_limit_ns;
    /* In a 3 s wait poll thus first returns 100 ms after the prompt for the count, then sleeps
       until the key is due. */
    if (counting_due(s)) due = s->phase_started + wakeups_settle_ns;
    int64_t left = due - now;
    if (left <= 0) return 0;
    /* Rounded up: 1.2 ms left gives 2. Rounded down, the last fraction would give 0 and the loop
       would spin. */
    return (int)((left + 999999) / 1000000);
}

static void read_output(struct session* s) {
    unsigned char buffer[4096];
    ssize_t n = read(s->master, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) { /* EIO: the last slave descriptor is closed */
        /* The end is expected only once the result line has been seen. A failure noted earlier is
           kept. */
        if (s->phase != AWAIT_END && !s->out->failure) s->out->failure = "ended early";
        s->phase = ENDED;
        return;
    }
    screen_reader_feed(&s->screen, buffer, (size_t)n);
    /* Answered before the text is searched, as the program may be waiting for the report. */
    answer_queries(s);
    look_at_screen(s);
}

static void step(struct session* s) {
    int64_t now = now_ns();
    if (counting_due(s) && now >= s->phase_started + wakeups_settle_ns) {
        /* Whatever this returns replaces the -2, so the count is tried once only. */
        s->wait_wakeups_start = child_wakeups(s->pid);
    }
    if (s->phase == KEY_WAIT && now >= s->phase_started + s->key_delay_ns) {
        type_key(s);
        return;
    }
    if (s->phase != KEY_WAIT && now >= s->phase_started + phase_limit_ns) {
        s->out->failure = timeout_failure(s->phase);
        /* Otherwise the wait for the child in run_at_pty could last as long as the child does. */
        kill(s->pid, SIGKILL);
        s->phase = ENDED;
        return;
    }
    struct pollfd pfd = {s->master, POLLIN, 0};
    int ready = poll(&pfd, 1, poll_timeout_ms(s, now));
    /* On a timeout or an interrupted poll nothing is read, and the next step looks at the clock
       again. */
    if (ready > 0) read_output(s);
}

void run_at_pty(const char* path, const char* dir, int64_t key_delay_ns, struct pty_result* out) {
    memset(out, 0, sizeof *out);
    struct session s;
    memset(&s, 0, sizeof s);
    s.out = out;
    s.key_delay_ns = key_delay_ns;
    screen_reader_init(&s.screen);
    s.master = open_master();
    if (s.master < 0) {
        out->failure = "no pseudo-terminal";
        return;
    }
    const char* slave = ptsname(s.master);
    char* const* env = terminal_environment();
    /* Before the fork, so the time to the prompt includes fork and exec. */
    s.started = now_ns();
    s.pid = fork();
    if (s.pid == 0) exec_at_slave(slave, path, dir, env);
    if (s.pid < 0) {
        out->failure = "fork failed";
        close(s.master);
        return;
    }
    enter(&s, AWAIT_PROMPT);
    while (s.phase != ENDED) step(&s);
    /* Comes before the close, because closing the master hangs up the terminal and could kill a
       child that is still finishing. */
    wait_child(s.pid, s.started, &out->run);
    close(s.master);
    if (!out->failure && !run_exited_zero(&out->run)) out->failure = "exit status not 0";
}
