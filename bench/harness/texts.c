/* The lines that tell the harness where a run stands. */
#include "bench.h"

const char* const prompt_lines[3] = {
    "Press 'L' to run the low memory version of this mod or any other key to",
    "run the normal version. The low memory version is best if you keep",
    "encountering game crashes, but it doesn't look quite as nifty.",
};

const char* const low_result_line = "Running low memory version...";
