/* The floor: the reads and writes of one redirected versw run and nothing
 * else. Three prompt lines, one key byte, the map header opened for read and
 * write, the result line, the 4-byte entry copied (or the normal value set),
 * close. No case-insensitive lookup, no error handling beyond stopping. */
#include <fcntl.h>
#include <unistd.h>

#include "../tests/support/program_texts.h"

#define TEXT(s) s, sizeof(s) - 1

static void put(const char* text, size_t length) {
    if (write(1, text, length) < 0) return;
}

int main(void) {
    put(TEXT(VERSW_TEXT_PROMPT_LINE_1 VERSW_TEXT_LINE_END));
    put(TEXT(VERSW_TEXT_PROMPT_LINE_2 VERSW_TEXT_LINE_END));
    put(TEXT(VERSW_TEXT_PROMPT_LINE_3 VERSW_TEXT_LINE_END));
    char key = 0;
    if (read(0, &key, 1) != 1) return 0;
    int fd = open("maphead.vrx", O_RDWR);
    if (fd < 0) return 1;
    unsigned char entry[4] = {8, 0, 0, 0};
    if (key == 'l' || key == 'L') {
        put(TEXT(VERSW_TEXT_LOW_RESULT VERSW_TEXT_LINE_END));
        if (pread(fd, entry, sizeof entry, 70) < 0) return 1;
    } else {
        put(TEXT(VERSW_TEXT_NORMAL_RESULT VERSW_TEXT_LINE_END));
    }
    if (pwrite(fd, entry, sizeof entry, 2) != (ssize_t)sizeof entry) return 1;
    close(fd);
    return 0;
}
