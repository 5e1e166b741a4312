/* The least a program that asks can do at a terminal: key mode, the same
 * questions as versw in one write, the answer awaited, then the three prompt
 * lines in one write, each placed with an absolute cursor move in light grey
 * on black below a scrolling region, one key read, the mode put back. Set
 * beside the plain program, it shows what one round trip to the terminal
 * costs on its own. */
#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include "../tests/support/program_texts.h"

#define TEXT(s) s, sizeof(s) - 1

static void put(const char* text, size_t length) {
    if (write(1, text, length) < 0) return;
}

/* Reads until the position answer's R, at most 500 ms; 1 when it came. */
static int await_answer(void) {
    char byte = 0;
    for (;;) {
        struct pollfd watched = {0, POLLIN, 0};
        if (poll(&watched, 1, 500) <= 0 || read(0, &byte, 1) != 1) return 0;
        if (byte == 'R') return 1;
    }
}

int main(void) {
    struct termios found, keys;
    if (tcgetattr(0, &found) != 0) return 1;
    keys = found;
    keys.c_lflag &= (tcflag_t) ~(ICANON | ECHO | ISIG);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &keys);
    put(TEXT("\033[?1036$p\033[?1039$p\033[6n"));
    int answered = await_answer();
    put(TEXT("\033[?25l\033[1;24r\033[m\033[37m\033[40m\033[1;1H" VERSW_TEXT_PROMPT_LINE_1
             "\033[2;1H" VERSW_TEXT_PROMPT_LINE_2 "\033[3;1H" VERSW_TEXT_PROMPT_LINE_3));
    char key = 0;
    ssize_t got = read(0, &key, 1);
    put(TEXT("\033[4;1H" VERSW_TEXT_LOW_RESULT "\033[1;25r\033[m\033[?25h\033[5;1H"));
    tcsetattr(0, TCSANOW, &found);
    return answered && got == 1 ? 0 : 1;
}
