// The terminal through its terminfo entry: the entry of the type that TERM
// names, read once; every sequence versw writes to the terminal; and the
// buffer that gathers them, expanded, and writes them out in one piece.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_TERMINFO_H
#define VERSW_RUNTIME_POSIX_TERMINAL_TERMINFO_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

// ==== The terminfo entry of the terminal type that TERM names, read once for
// the run: the key decoder takes its key strings from it, the screen calls
// their sequences. It is kept to the end of the process, since the strings
// that the signal path writes point into it.

// The name TERM gives, or null when it gives none.
const char* terminal_type();
// The entry, read on the first call; null where TERM names no type or
// terminfo has no entry for it.
const unibi_term* terminal_entry();

// ==== Every sequence that versw writes to a terminal, in one place, each with
// why it is written. Those that terminfo names are written as the
// terminal's own entry spells them (expanded with their parameters); the
// others are the same on every terminal that understands them. Nothing is
// written to a terminal whose entry lacks cup or csr: it gets plain lines.
namespace sequence {

// ---- Questions, asked once at start in one write, the position last: its
// answer comes after the others, so waiting for it waits for them too. They
// go out right after key mode, before the terminfo entry is read, so that
// the answer travels while the rest of the start is done.

// DECRQM for xterm's modes 1036 (Meta sends Esc) and 1039 (Alt sends Esc):
// whether Alt with a key arrives as Esc and the key.
constexpr char alt_mode_questions[] = "\x1b[?1036$p\x1b[?1039$p";
// DSR 6: the cursor's row and column (ESC [ row ; column R), where the
// first line goes; asked again after a resize or a continue.
constexpr char position_question[] = "\x1b[6n";

// ---- xterm's Alt modes: set for the run where reported reset, reset at
// every end and around a stop.
constexpr char meta_sends_escape_on[] = "\x1b[?1036h";
constexpr char meta_sends_escape_off[] = "\x1b[?1036l";
constexpr char alt_sends_escape_on[] = "\x1b[?1039h";
constexpr char alt_sends_escape_off[] = "\x1b[?1039l";

// ---- From the terminal's terminfo entry, each by its capability's name.

// csr: rows 1 to H-1 scroll for the run, so nothing moves the bottom row;
// rows 1 to H again at the end, around a stop, and for a shrink that put
// text on the bottom row.
constexpr unibi_string csr = unibi_change_scroll_region;
// cup: every character goes to a place named explicitly; at the end the
// cursor goes below the last line.
constexpr unibi_string cup = unibi_cursor_address;
// sgr0: whatever the shell left on (bold, reverse) goes before the run's
// colours; at the end the terminal's own colours come back.
constexpr unibi_string sgr0 = unibi_exit_attribute_mode;
// setaf 7 and setab 0: the run's text is light grey on black.
constexpr unibi_string setaf = unibi_set_a_foreground;
constexpr unibi_string setab = unibi_set_a_background;
// civis: the cursor is hidden from the first line on.
constexpr unibi_string civis = unibi_cursor_invisible;
// cnorm: shows the cursor again where civis is more than private mode
// switches (whose exact inverse is written otherwise, so the cursor's
// blinking and shape stay as the user had them).
constexpr unibi_string cnorm = unibi_cursor_normal;
// sc and rc: around the text region set again after a continue, which
// moves the cursor home.
constexpr unibi_string sc = unibi_save_cursor;
constexpr unibi_string rc = unibi_restore_cursor;
// ind: on the region's last row, moves rows 1 to H-1 up by one.
constexpr unibi_string ind = unibi_scroll_forward;
// el: a two-row screen has one text row and no region; it is blanked.
constexpr unibi_string el = unibi_clr_eol;

// ---- Plain bytes.

// A line feed scrolls the region where the entry has no ind.
constexpr char scroll_fallback[] = "\n";
// Blanks painted over a row that scrolling brought in, where the entry
// lacks bce (back-colour erase): the row shows light grey on black too.
constexpr char blank[] = " ";

}  // namespace sequence
// ==== Bytes for the terminal, gathered and written out in one piece.
class TerminalOutput {
  public:
    // constexpr: a buffer at namespace scope is in place before start-up
    // runs, with no initialiser to run.
    constexpr explicit TerminalOutput(int fd) : fd_(fd) {}

    void bytes(const void* data, size_t count);
    void text(const char* nul_terminated);
    // A terminfo string with up to two numeric parameters, expanded by
    // expand_terminfo (no call a signal handler may not make); nothing when
    // the terminal lacks it or its expansion is too long.
    void capability(const unibi_term* term, unibi_string which, int first = 0, int second = 0);
    // The same for a terminfo string already looked up; nothing for null.
    void capability(const char* format, int first = 0, int second = 0);
    // Writes everything gathered; bytes the terminal will not take are lost.
    void flush();

  private:
    static constexpr size_t capacity = 2048;
    int fd_;
    uint8_t buffer_[capacity] = {};
    size_t used_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
