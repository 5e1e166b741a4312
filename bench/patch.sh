#!/bin/sh
# What a modder might write instead of versw: the same dialogue and the same
# 4-byte rewrite of maphead.vrx, with the shell's read and dd.
printf '%s\r\n' "Press 'L' to run the low memory version of this mod or any other key to" \
    "run the normal version. The low memory version is best if you keep" \
    "encountering game crashes, but it doesn't look quite as nifty."
IFS= read -r key
case $key in
    l | L)
        printf '%s\r\n' "Running low memory version..."
        dd if=maphead.vrx of=maphead.vrx bs=1 skip=70 seek=2 count=4 conv=notrunc 2>/dev/null
        ;;
    *)
        printf '%s\r\n' "Running normal version..."
        printf '\010\000\000\000' | dd of=maphead.vrx bs=1 seek=2 count=4 conv=notrunc 2>/dev/null
        ;;
esac
