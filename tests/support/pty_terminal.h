// A pseudo-terminal with libvterm as the terminal on its far side: the test
// lays out the screen, starts versw on it, types keys through libvterm's own
// keyboard encoder and reads back cells, colours and the cursor.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <map>
#include <string>
#include <vector>

// Where versw stands among the terminal's jobs.
enum class Job {
    alone,       // it leads a session of its own
    foreground,  // a shell-like parent in the same session starts it as the foreground job
    background,  // the same, as a background job
};

// How versw is started.
struct Launch {
    std::string directory;                    // its current directory
    std::string term = "xterm";               // TERM; empty: unset, unless term_set_empty
    bool term_set_empty = false;              // TERM set, with nothing after its '='
    std::string typed_ahead;                  // keys typed before it starts
    std::string stdin_file;                   // standard input from this file instead
    std::vector<int> ignored_signals = {};    // ignored at start (SIGHUP: as under nohup)
    std::vector<std::string> arguments = {};  // after the program's name
    // Alone in its session: false leaves the session without a controlling
    // terminal (setsid alone), so that /dev/tty cannot be opened.
    bool controlling_terminal = true;
    // Traced by the test from its start (alone in its session only): it
    // stops at its exec, for the test to run it under ptrace.
    bool traced = false;
    Job job = Job::alone;
    // The program started in versw's place (the benchmark's comparison
    // programs); empty: versw.
    std::string program;
};

// What the terminal does with a position query.
enum class Replies { answer, hold, drop };

struct CellLook {
    std::string text;
    bool default_fg;
    bool default_bg;
    int fg;  // palette index, -1 when not indexed
    int bg;
    bool bold;
    bool underline;
    bool reverse;
};

class PtyTerminal {
  public:
    PtyTerminal(int rows, int cols);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Output of some earlier program, straight to the terminal.
    void Show(const std::string& bytes);
    void PlaceCursor(int row, int column);  // 1-based

    // The window takes a new size: the terminal lays its screen out anew,
    // then the pseudo-terminal learns the size, which sends SIGWINCH.
    void Resize(int rows, int cols);

    void SetReplies(Replies replies);
    // The terminal answers the mode question for `mode` with `state`, as
    // a terminal that knows it does (libvterm says 0, not recognised); a
    // state below 0 leaves the question unanswered.
    void ReportMode(int mode, int state) { reported_modes_[mode] = state; }
    // Sends the replies held back so far.
    void ReleaseReplies();
    bool HoldsReply() const { return !held_.empty(); }

    void Start(const Launch& launch);
    void TypeChar(uint32_t c, VTermModifier modifiers = VTERM_MOD_NONE);
    void TypeKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
    void TypeFunctionKey(int number, VTermModifier modifiers = VTERM_MOD_NONE);
    void TypeBytes(const std::string& bytes);

    // Pumps the terminal until the condition holds, the program ends or the
    // time runs out; true when the condition held.
    template <class Condition>
    bool WaitUntil(Condition condition, int timeout_ms);
    bool WaitForText(const std::string& text, int timeout_ms = 5000);
    // Lets the terminal run for a while.
    void Pump(int ms);
    // True when versw ended within the time.
    bool WaitExit(int timeout_ms = 5000);
    bool Running() const { return pid_ > 0 && !exited_; }
    // versw's own process.
    pid_t Pid() const { return versw_; }
    int ExitCode() const { return exit_code_; }
    int ExitSignal() const { return exit_signal_; }
    // What the kernel counted for the process started (under a shell-like
    // parent, the parent and versw), its peak resident memory among it; set
    // once it has ended.
    const rusage& Usage() const { return usage_; }
    void Kill(int signal_number);
    // Under a shell-like parent: the signal that stopped versw, once the
    // parent has taken the terminal back, or 0 when it did not stop in time.
    int WaitStopped(int timeout_ms = 5000);
    // The parent gives the terminal to versw's process group and continues it.
    void Foreground();
    // The terminal goes away.
    void HangUp();

    std::string Row(int row) const;  // 1-based, trailing blanks dropped
    std::string Screen() const;      // all rows, one per line
    // Every byte the program has written to the terminal.
    const std::string& Written() const { return written_; }
    CellLook Cell(int row, int column) const;
    int CursorRow() const;
    int CursorColumn() const;
    bool CursorVisible() const { return cursor_visible_; }
    bool CursorBlinking() const { return cursor_blinking_; }

    // The terminal's settings now, and those it had when versw started.
    termios Mode() const;
    const termios& ModeAtStart() const { return mode_at_start_; }
    // Bytes that wait in the terminal's input queue for the next program.
    int QueuedInput() const;

    // The terminal's own side, as the programs on it see it.
    int SlaveFd() const { return slave_; }

    int rows() const { return rows_; }
    int columns() const { return cols_; }

  private:
    bool PumpOnce(int timeout_ms);
    void SendKeyboardOutput();
    void CheckExit();

    static int SetTermProp(VTermProp prop, VTermValue* value, void* user);

    int rows_;
    int cols_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;    // versw, or its shell-like parent
    pid_t versw_ = -1;  // versw itself
    int to_shell_ = -1;
    int from_shell_ = -1;
    bool exited_ = false;
    int exit_code_ = -1;
    int exit_signal_ = 0;
    rusage usage_{};
    bool cursor_visible_ = true;
    bool cursor_blinking_ = false;
    Replies replies_ = Replies::answer;
    std::string held_;
    std::map<int, int> reported_modes_;
    std::string written_;
    termios mode_at_start_{};
};

bool ModesEqual(const termios& a, const termios& b);

template <class Condition>
bool PtyTerminal::WaitUntil(Condition condition, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (condition()) return true;
        if (!PumpOnce(10) && !Running()) return condition();
    }
    return condition();
}
