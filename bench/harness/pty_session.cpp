// One run at a pseudo-terminal, through the tests' harness (PtyTerminal,
// libvterm as the terminal): 80 by 25, TERM=xterm, the cursor position
// answered the moment the question is read and the mode questions left
// unanswered; "l" typed once the prompt stands and the requested wait has
// passed.
#include <stdio.h>
#include <time.h>

#include <exception>
#include <string>

#include "program_texts.h"
#include "pty_terminal.h"

#include "bench.h"

namespace {

const int phase_limit_ms = 5000;

// The terminal the benchmark stands for answers the position question
// alone: the questions for these modes go unanswered.
const int unanswered_modes[] = {1036, 1039};

}  // namespace

// The wake-ups of the key wait are counted from this long after the prompt,
// once versw has gone to sleep in it.
const int64_t wakeups_settle_ns = 100000000;

namespace {

// The child's user + system time so far, -1 when it cannot be read.
int64_t child_cpu_ns(pid_t pid) {
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The child's voluntary context switches so far: each time it slept and
// something woke it. -1 when /proc cannot say.
long child_wakeups(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* status = fopen(path, "r");
    if (!status) return -1;
    long count = -1;
    while (fgets(line, sizeof line, status)) {
        if (sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1) break;
    }
    fclose(status);
    return count;
}

// Pumps the terminal until `when` (now_ns); false when the program ended
// before.
bool pump_until(PtyTerminal& terminal, int64_t when) {
    while (terminal.Running() && now_ns() < when) {
        const int64_t left_ms = (when - now_ns()) / 1000000 + 1;
        terminal.WaitUntil([&] { return now_ns() >= when; }, static_cast<int>(left_ms));
    }
    return terminal.Running();
}

int64_t cpu_ns(const rusage& usage) {
    return (static_cast<int64_t>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000 +
           (static_cast<int64_t>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

// A line has arrived once its text is among the bytes written: versw and the
// programs set beside it write each line's text whole. (Reading the screen
// back takes tens of microseconds, which would count in the figures.)
bool arrived(const PtyTerminal& terminal, const std::string& line) {
    return terminal.Written().find(line) != std::string::npos;
}

bool prompt_stands(const PtyTerminal& terminal) {
    for (const std::string& line : kPromptLines) {
        if (!arrived(terminal, line)) return false;
    }
    return true;
}

// Waits for `stands`, noting the moment it held in `seen`; the failure, or
// nullptr.
template <class Condition>
const char* await(PtyTerminal& terminal, Condition stands, int64_t* seen, const char* late) {
    const bool held = terminal.WaitUntil(
        [&] {
            if (!stands()) return false;
            *seen = now_ns();
            return true;
        },
        phase_limit_ms);
    if (held) return nullptr;
    return terminal.Running() ? late : "ended early";
}

const char* session(PtyTerminal& terminal, const char* path, const char* dir, int64_t key_delay_ns,
                    pty_result* out) {
    for (int mode : unanswered_modes) terminal.ReportMode(mode, -1);
    Launch launch;
    launch.program = path;
    launch.directory = dir;
    const int64_t started = now_ns();
    terminal.Start(launch);

    int64_t prompt_seen = 0;
    const char* failure = await(
        terminal, [&] { return prompt_stands(terminal); }, &prompt_seen, "no prompt within 5 s");
    if (failure) return failure;
    out->prompt_ns = prompt_seen - started;
    const pid_t pid = terminal.Pid();
    const int64_t wait_cpu_start = child_cpu_ns(pid);

    // The wake-ups are counted once it sleeps, when the wait is long enough.
    long wakeups_start = -1;
    if (key_delay_ns > 2 * wakeups_settle_ns) {
        if (!pump_until(terminal, prompt_seen + wakeups_settle_ns)) return "ended early";
        wakeups_start = child_wakeups(pid);
    }
    if (!pump_until(terminal, prompt_seen + key_delay_ns)) return "ended early";
    const int64_t cpu = child_cpu_ns(pid);
    out->wait_cpu_ns = cpu < 0 || wait_cpu_start < 0 ? -1 : cpu - wait_cpu_start;
    const long wakeups = child_wakeups(pid);
    out->wait_wakeups = wakeups < 0 || wakeups_start < 0 ? -1 : wakeups - wakeups_start;

    const int64_t key_sent = now_ns();
    terminal.TypeBytes("l");
    int64_t result_seen = 0;
    failure = await(
        terminal, [&] { return arrived(terminal, kLow); }, &result_seen,
        "no result line within 5 s");
    if (failure) return failure;
    out->key_ns = result_seen - key_sent;

    if (!terminal.WaitExit(phase_limit_ms)) return "did not end within 5 s";
    out->run.wall_ns = now_ns() - started;
    out->run.cpu_ns = cpu_ns(terminal.Usage());
    out->run.maxrss_kib = terminal.Usage().ru_maxrss;
    if (terminal.ExitCode() != 0) return "exit status not 0";
    return out->run.maxrss_kib > 0 ? nullptr : "no peak memory from wait4";
}

}  // namespace

extern "C" int pty_available(void) {
    try {
        PtyTerminal terminal(25, 80);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

extern "C" void run_at_pty(const char* path, const char* dir, int64_t key_delay_ns,
                           struct pty_result* out) {
    *out = pty_result{};
    try {
        PtyTerminal terminal(25, 80);
        out->failure = session(terminal, path, dir, key_delay_ns, out);
    } catch (const std::exception&) {
        out->failure = "no pseudo-terminal";
    }
}
