// The one writer of what the run sets up on the terminal and of what puts
// it back, from the handlers' record alone (terminal/record.h), with
// async-signal-safe calls only: the screen calls, the normal end, an end
// by a signal, a stop and the continue after it all write through here.
#ifndef VERSW_RUNTIME_POSIX_PUT_BACK_PUT_BACK_H
#define VERSW_RUNTIME_POSIX_PUT_BACK_PUT_BACK_H

#include "runtime/posix/terminal/terminfo.h"

namespace versw {
namespace posix {

// Rows 1 to H-1 as the scrolling region (where H leaves more than one
// row), the run's colours (sgr0 first, then light grey on black), the Alt
// modes reported reset; `keep_cursor` puts the region inside sc and rc,
// which a continue needs, since csr moves the cursor home.
void write_set_up(TerminalOutput& to, bool keep_cursor);
// The region alone, for the height in the record.
void write_text_region(TerminalOutput& to);
void write_colours(TerminalOutput& to);

// The put-back: where the set-up is in force, a region over the whole
// screen (its height now, or the height last known when the terminal does
// not say), sgr0 and the Alt modes reset; where anything changed (`touched`,
// the set-up or the hidden cursor), the cursor shown and placed at `row`,
// `column` (1-based, the row kept within the screen). Flags stay as they
// are: the caller lowers them once the bytes are written.
void write_put_back(TerminalOutput& to, bool touched, int row, int column);

// For a handler, in its own buffer: gives the terminal back (a stop, or an
// end by a signal) with the cursor shown below the last text, noting where
// the cursor went; and after the continue takes the set-up and the hidden
// cursor up again, leaving the cursor where whatever ran meanwhile left it
// and the screen marked moved. The two are one pair.
void screen_give_back();
void screen_take_up();

}  // namespace posix
}  // namespace versw

#endif
