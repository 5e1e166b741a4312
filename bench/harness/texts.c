/* The lines that tell the harness where a run stands. */
#include "../../tests/support/program_texts.h"
#include "bench.h"

const char* const prompt_lines[3] = {
    VERSW_TEXT_PROMPT_LINE_1,
    VERSW_TEXT_PROMPT_LINE_2,
    VERSW_TEXT_PROMPT_LINE_3,
};

const char* const low_result_line = VERSW_TEXT_LOW_RESULT;
