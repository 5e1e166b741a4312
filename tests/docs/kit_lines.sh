#!/bin/sh
# Every line of the kit's texts fits a console window of 80 columns without
# wrapping: 79 characters at most.
#   kit_lines.sh FILE...
failed=0
for file in "$@"; do
    awk -v file="$file" 'length($0) > 79 {
        printf "FAILED: %s line %d has %d characters:\n%s\n", file, NR, length($0), $0
        bad = 1
    } END { exit bad }' "$file" || failed=1
done
[ $failed -eq 0 ] && echo "ok: every line of $# files fits 79 columns"
exit $failed
