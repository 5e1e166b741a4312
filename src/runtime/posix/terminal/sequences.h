// Every sequence that versw writes to a terminal, in one place, each with
// why it is written. Those that terminfo names are written as the
// terminal's own entry spells them (expanded with their parameters); the
// others are the same on every terminal that understands them. Nothing is
// written to a terminal whose entry lacks cup or csr: it gets plain lines.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_SEQUENCES_H
#define VERSW_RUNTIME_POSIX_TERMINAL_SEQUENCES_H

#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {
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
}  // namespace posix
}  // namespace versw

#endif
