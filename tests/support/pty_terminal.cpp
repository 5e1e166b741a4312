/*
 * Runs a program on the slave side of a pseudo-terminal while libvterm plays the terminal at the
 * master side. Start forks; the child execs the program directly or, for a foreground or
 * background job, acts as a small shell that forks again and talks to the test over two pipes.
 * Program output moves only when the test pumps: PumpOnce reads the master, keeps the bytes, feeds
 * libvterm and handles its answers, and the waiting methods loop around it. Typed keys go the
 * other way, through libvterm's encoder into the master. CheckExit reaps the child once and sets
 * the flag by which Running guards later signals.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Encodes a code point up to U+FFFF in one to three bytes. U+00E9 takes the second branch: 0xE9 >>
// 6 is 3, giving C3, and the low six bits 0x29 give A9.
std::string Utf8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Continues after short writes and gives up silently on an error, which on the non-blocking master
// includes a full queue. A count of 0 writes nothing, so callers may pass empty strings.
void WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

// Every signal as a fresh login would have it: default actions, none blocked.
void DefaultSignals(const Launch& launch) {
    // An exec keeps ignored signals ignored and the blocked mask unchanged, so the test runner's
    // own settings would otherwise reach the program. The calls for SIGKILL and SIGSTOP fail and
    // change nothing.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        signal(signal_number, SIG_DFL);
    }
    // Must follow the loop above, which would set these back to their default action.
    for (int signal_number : launch.ignored_signals) signal(signal_number, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The environment versw starts with: this one's, with TERM as the launch
// says. Made before the fork, so that the child allocates nothing before its
// exec (the pages it touches there count in its peak memory).
std::vector<std::string> ChildEnvironment(const Launch& launch) {
    std::vector<std::string> variables;
    std::string sanitizer;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("TERM=", 0) == 0) continue;
        // Inherited options are kept in front of the three settings added at the end:
        // detect_leaks=0 becomes detect_leaks=0:handle_segv=0 and so on.
        if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
            sanitizer = text.substr(text.find('=') + 1);
            continue;
        }
        variables.push_back(text);
    }
    if (!launch.term.empty() || launch.term_set_empty) variables.push_back("TERM=" + launch.term);
    // In the sanitizer build, AddressSanitizer's own handlers would answer these signals
    // from another process with a crash report instead of leaving them to versw.
    variables.push_back("ASAN_OPTIONS=" + sanitizer +
                        ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    return variables;
}

// What the child execs: the program and its arguments, and its environment,
// both made before the fork.
struct ChildExec {
    // Both arrays end with a null pointer and point into strings that Start owns; the forked child
    // uses its own copy of that memory.
    char* const* arguments;
    char* const* environment;
};

[[noreturn]] void ExecVersw(int slave, const Launch& launch, const ChildExec& exec) {
    int input = slave;
    // Opened before the chdir below, so a relative name counts from the test's directory, not from
    // launch.directory.
    if (!launch.stdin_file.empty()) input = open(launch.stdin_file.c_str(), O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    DefaultSignals(launch);
    // Makes the exec below stop the child with SIGTRAP until its tracer continues it.
    if (launch.traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    // The first argument is also the path, with no search of PATH. execve returns only on failure,
    // so reaching the next line means that the program did not start.
    execve(exec.arguments[0], exec.arguments, exec.environment);
    _exit(127);
}

// The shell's side of the report pipe. An int is far below the pipe's atomic size, so the test
// never reads half a word.
void WriteWord(int fd, int word) {
    if (write(fd, &word, sizeof word) != sizeof word) _exit(124);
}

// What a job-control shell does for one job: versw in a process group of its own, in the
// foreground or not; when it stops, the terminal goes back to the shell's group, and on
// the test's word it goes to versw's group again with a SIGCONT. Tells the test versw's
// pid, then each stop's signal; ends with versw's exit status.
[[noreturn]] void RunUnderShell(int slave, const Launch& launch, int commands, int reports,
                                const ChildExec& exec) {
    signal(SIGTTOU, SIG_IGN);  // a shell hands the terminal over from any group
    const pid_t child = fork();
    if (child == 0) {
        // Parent and child both set the group and the foreground, because either may run first
        // after the fork. The child still ignores SIGTTOU here, so taking the terminal from a
        // background group does not stop it; DefaultSignals undoes that before the exec.
        setpgid(0, 0);
        if (launch.job == Job::foreground) tcsetpgrp(slave, getpid());
        close(commands);
        close(reports);
        ExecVersw(slave, launch, exec);
    }
    setpgid(child, child);
    if (launch.job == Job::foreground) tcsetpgrp(slave, child);
    // The pid must be the first word: Start blocks until it comes, and WaitStopped takes each
    // later word as a stop signal.
    WriteWord(reports, child);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) != child) _exit(123);
        if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
        // A death by signal becomes an ordinary exit status: SIGTERM, 15, is seen by the test as
        // exit code 143.
        if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
        // The terminal is taken back before the report, so a test that has read the signal finds
        // the shell's group in the foreground.
        tcsetpgrp(slave, getpgrp());
        WriteWord(reports, WSTOPSIG(status));
        char word = 0;
        if (read(commands, &word, 1) != 1) _exit(122);
        // The terminal is handed over before SIGCONT; a program continued first could touch the
        // terminal from the background and be stopped again. The negative pid reaches its whole
        // group.
        tcsetpgrp(slave, child);
        kill(-child, SIGCONT);
    }
}

[[noreturn]] void StartChild(int slave, const Launch& launch, int commands, int reports,
                             const ChildExec& exec) {
    // A new session starts without a controlling terminal, and its leader may then acquire one
    // with TIOCSCTTY. The freshly forked child leads no process group, as setsid requires.
    setsid();
    if (launch.controlling_terminal) ioctl(slave, TIOCSCTTY, 0);
    if (launch.job != Job::alone) RunUnderShell(slave, launch, commands, reports, exec);
    ExecVersw(slave, launch, exec);
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointers to callbacks_ and to this object, so both must stay in place
    // until vterm_free.
    callbacks_.settermprop = SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Keeps other programs the test starts from inheriting the master; an extra open copy would
    // keep HangUp from hanging up the terminal.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyTerminal::~PtyTerminal() {
    if (Running()) {
        // The two pids differ only under a shell-like parent, whose death alone would leave the
        // program running.
        if (versw_ != pid_) kill(versw_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (to_shell_ >= 0) close(to_shell_);
    if (from_shell_ >= 0) close(from_shell_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vt_);
}

int PtyTerminal::SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    PtyTerminal* terminal = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) terminal->cursor_blinking_ = value->boolean != 0;
    return 1;
}

// Bypasses the pseudo-terminal, so these bytes do not count in Written. Answers to queries among
// them are thrown away; left in libvterm's buffer, they would later reach the program as input.
void PtyTerminal::Show(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    char discarded[256];
    while (vterm_output_read(vt_, discarded, sizeof discarded) > 0) {
    }
}

void PtyTerminal::PlaceCursor(int row, int column) {
    Show("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void PtyTerminal::Resize(int rows, int cols) {
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // The kernel signals only the terminal's foreground process group, and only when the size
    // really changes.
    ioctl(master_, TIOCSWINSZ, &size);
}

// Affects answers from later pumps only; replies already held stay until ReleaseReplies.
void PtyTerminal::SetReplies(Replies replies) {
    replies_ = replies;
}

void PtyTerminal::ReleaseReplies() {
    WriteAll(master_, held_.data(), held_.size());
    held_.clear();
}

void PtyTerminal::Start(const Launch& launch) {
    // Read before any key is queued and before the fork, so the program cannot have changed the
    // settings yet.
    tcgetattr(slave_, &mode_at_start_);
    if (!launch.typed_ahead.empty()) TypeBytes(launch.typed_ahead);
    int commands[2] = {-1, -1};
    int reports[2] = {-1, -1};
    if (launch.job != Job::alone &&
        (pipe2(commands, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    const std::vector<std::string> variables = ChildEnvironment(launch);
    // These pointers refer to the strings in `variables`, which must not change before the fork.
    std::vector<char*> environment;
    for (const std::string& variable : variables) {
        environment.push_back(const_cast<char*>(variable.c_str()));
    }
    environment.push_back(nullptr);
    std::vector<char*> arguments = {
        const_cast<char*>(launch.program.empty() ? VERSW_BINARY : launch.program.c_str())};
    for (const std::string& argument : launch.arguments) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const ChildExec exec{arguments.data(), environment.data()};
    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        StartChild(slave_, launch, commands[0], reports[1], exec);
    }
    versw_ = pid_;
    if (launch.job == Job::alone) return;
    // With the test's copy of the write end closed too, the read below sees end of file if the
    // shell dies, instead of blocking forever.
    close(commands[0]);
    close(reports[1]);
    to_shell_ = commands[1];
    from_shell_ = reports[0];
    if (read(from_shell_, &versw_, sizeof versw_) != sizeof versw_) {
        throw std::runtime_error("no pid from the shell");
    }
}

int PtyTerminal::WaitStopped(int timeout_ms) {
    int stopped_by = 0;
    WaitUntil(
        [&] {
            // A poll without waiting keeps the read from blocking, so the loop goes on pumping
            // output. If the shell has ended, the read gets no whole word and the result stays 0.
            pollfd watched{from_shell_, POLLIN, 0};
            return poll(&watched, 1, 0) > 0 &&
                   read(from_shell_, &stopped_by, sizeof stopped_by) == sizeof stopped_by;
        },
        timeout_ms);
    // What it wrote before it stopped reaches the terminal too.
    while (PumpOnce(50)) {
    }
    return stopped_by;
}

// The shell looks only for a byte, not its value. Call this after WaitStopped: a byte sent early
// waits in the pipe and continues the next stop at once.
void PtyTerminal::Foreground() {
    const char word = 'f';
    WriteAll(to_shell_, &word, 1);
}

// Empties libvterm's buffer completely, since PumpOnce would treat leftover key bytes as replies
// and might hold or drop them.
void PtyTerminal::SendKeyboardOutput() {
    char bytes[256];
    size_t got = 0;
    while ((got = vterm_output_read(vt_, bytes, sizeof bytes)) > 0) WriteAll(master_, bytes, got);
}

void PtyTerminal::TypeChar(uint32_t c, VTermModifier modifiers) {
    vterm_keyboard_unichar(vt_, c, modifiers);
    SendKeyboardOutput();
}

// The encoding follows modes the program has set, as far as they were pumped: with application
// cursor keys on, Up is ESC O A instead of ESC [ A.
void PtyTerminal::TypeKey(VTermKey key, VTermModifier modifiers) {
    vterm_keyboard_key(vt_, key, modifiers);
    SendKeyboardOutput();
}

void PtyTerminal::TypeFunctionKey(int number, VTermModifier modifiers) {
    TypeKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)), modifiers);
}

void PtyTerminal::TypeBytes(const std::string& bytes) {
    WriteAll(master_, bytes.data(), bytes.size());
}

void PtyTerminal::CheckExit() {
    if (pid_ <= 0 || exited_) return;
    int status = 0;
    // Without WNOHANG this would block while the program runs. Once it is reaped, the early return
    // above keeps the pid from being waited for again.
    if (wait4(pid_, &status, WNOHANG, &usage_) != pid_) return;
    exited_ = true;
    if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) exit_signal_ = WTERMSIG(status);
}

// Moves what the program wrote into the terminal, and what the terminal
// answers back to the program.
bool PtyTerminal::PumpOnce(int timeout_ms) {
    CheckExit();
    // After HangUp there is nothing to read, but the sleep keeps the waiting loops on time.
    if (master_ < 0) {
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
        return false;
    }
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t got = read(master_, bytes, sizeof bytes);
    if (got <= 0) return false;
    written_.append(bytes, static_cast<size_t>(got));
    vterm_input_write(vt_, bytes, static_cast<size_t>(got));
    char chunk[256];
    size_t length = 0;
    std::string replies;
    while ((length = vterm_output_read(vt_, chunk, sizeof chunk)) > 0)
        replies.append(chunk, length);
    // Rewrites libvterm's "not recognised" answer for modes set by ReportMode. With mode 2026 and
    // state 2, ESC[?2026;0$y becomes ESC[?2026;2$y; a negative state removes the answer.
    for (const auto& [mode, state] : reported_modes_) {
        const std::string unknown = "\x1b[?" + std::to_string(mode) + ";0$y";
        const size_t at = replies.find(unknown);
        if (at == std::string::npos) continue;
        const std::string report =
            "\x1b[?" + std::to_string(mode) + ";" + std::to_string(state) + "$y";
        replies.replace(at, unknown.size(), state < 0 ? std::string() : report);
    }
    if (replies_ == Replies::answer) WriteAll(master_, replies.data(), replies.size());
    if (replies_ == Replies::hold) held_ += replies;
    return true;
}

// Each round counts as 10 ms although one that finds output returns sooner, so a busy program may
// get less than `ms` of real time.
void PtyTerminal::Pump(int ms) {
    for (int waited = 0; waited < ms; waited += 10) PumpOnce(10);
}

// Searches the rows as shown, joined by newlines and without trailing blanks, so text that wraps
// onto a second row is not found.
bool PtyTerminal::WaitForText(const std::string& text, int timeout_ms) {
    const bool found =
        WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
    // What the program writes right after the text (a line break) arrives too.
    while (PumpOnce(50)) {
    }
    return found;
}

bool PtyTerminal::WaitExit(int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms && !exited_; waited += 10) PumpOnce(10);
    // Whatever was written last reaches the terminal too.
    while (PumpOnce(0)) {
    }
    return exited_;
}

void PtyTerminal::Kill(int signal_number) {
    // Goes to the program, not to its shell-like parent. The check avoids signalling a pid that
    // may have been reused after the exit.
    if (Running()) kill(versw_, signal_number);
}

void PtyTerminal::HangUp() {
    // Closing the master hangs up the terminal even though the test still holds the slave. The -1
    // tells PumpOnce and the destructor that it is gone.
    close(master_);
    master_ = -1;
}

std::string PtyTerminal::Row(int row) const {
    std::string text;
    for (int column = 1; column <= cols_; ++column) text += Cell(row, column).text;
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string PtyTerminal::Screen() const {
    std::string all;
    for (int row = 1; row <= rows_; ++row) all += Row(row) + "\n";
    return all;
}

CellLook PtyTerminal::Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    CellLook look{};
    // A cell never written holds 0 and reads as a space, so Row cannot tell it from a written
    // blank. Combining marks after the first code point are left out.
    look.text = cell.chars[0] == 0 ? std::string(" ") : Utf8(cell.chars[0]);
    look.default_fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    look.default_bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    look.fg = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
    look.bg = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
    look.bold = cell.attrs.bold != 0;
    look.underline = cell.attrs.underline != 0;
    look.reverse = cell.attrs.reverse != 0;
    return look;
}

int PtyTerminal::CursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

int PtyTerminal::CursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}

// Settings belong to the terminal, not to a descriptor, so the test's slave shows what the program
// set, even after its exit.
termios PtyTerminal::Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
}

int PtyTerminal::QueuedInput() const {
    int count = 0;
    // In canonical mode Linux counts only finished lines here, so keys without a line end do not
    // show.
    ioctl(slave_, FIONREAD, &count);
    return count;
}

// Compares field by field because padding could differ between equal settings. The line discipline
// and the separate speed fields are not compared.
bool ModesEqual(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
