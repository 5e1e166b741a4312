#!/bin/sh
# What a modder might write instead of versw: the same dialogue and the same
# 4-byte rewrite of maphead.vrx, with the shell's read and dd. bench/run puts
# the texts in front of it (PROMPT_LINE_1 and so on, from
# tests/support/program_texts.h).
printf '%s\r\n' "$PROMPT_LINE_1" "$PROMPT_LINE_2" "$PROMPT_LINE_3"
IFS= read -r key
case $key in
    l | L)
        printf '%s\r\n' "$LOW_RESULT"
        dd if=maphead.vrx of=maphead.vrx bs=1 skip=70 seek=2 count=4 conv=notrunc 2>/dev/null
        ;;
    *)
        printf '%s\r\n' "$NORMAL_RESULT"
        printf '\010\000\000\000' | dd of=maphead.vrx bs=1 seek=2 count=4 conv=notrunc 2>/dev/null
        ;;
esac
