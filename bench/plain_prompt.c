/* The plain program at a terminal: the three prompt lines written at once,
 * one key read with the terminal in key mode, the result line, the mode put
 * back. It asks the terminal nothing: versw's start to its prompt is set
 * beside this program's. */
#include <termios.h>
#include <unistd.h>

#include "../tests/support/program_texts.h"

#define TEXT(s) s, sizeof(s) - 1

static void put(const char* text, size_t length) {
    if (write(1, text, length) < 0) return;
}

int main(void) {
    struct termios found, keys;
    int moded = tcgetattr(0, &found) == 0;
    keys = found;
    keys.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (moded) tcsetattr(0, TCSANOW, &keys);
    put(TEXT(VERSW_TEXT_PROMPT_LINE_1 VERSW_TEXT_LINE_END VERSW_TEXT_PROMPT_LINE_2
                 VERSW_TEXT_LINE_END VERSW_TEXT_PROMPT_LINE_3 VERSW_TEXT_LINE_END));
    char key = 0;
    ssize_t got = read(0, &key, 1);
    if (moded) tcsetattr(0, TCSANOW, &found);
    if (got != 1) return 1;
    put(TEXT(VERSW_TEXT_LOW_RESULT VERSW_TEXT_LINE_END));
    return 0;
}
