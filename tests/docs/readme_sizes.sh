#!/bin/sh
# Fails when a size that README.md states for a shipped program is not the
# program's as built, to the figure's own rounding: bytes exactly, KiB to
# one decimal (the build's bytes / 1024, rounded half up). A stated size is
# the file's name in backticks followed by its size in brackets:
# `build/VERSW.COM` (4,966 bytes), `build/versw` (899.3 KiB stripped). The
# Linux program is measured as it ships, stripped (a copy; the build keeps
# its symbols).
#   readme_sizes.sh README STRIP NAME=FILE...
# where FILE may be !REASON instead: NAME is not checked, and REASON says why.
# Exit status 77 when none of the programs could be measured.
set -eu

readme=$1
strip_tool=$2
shift 2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/versw-readme-sizes-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=0
checked=0

# Every size README states for NAME, one a line, as "figure unit".
stated_sizes() {
    name=$(printf '%s' "$1" | sed 's/\./\\./g')
    grep -o "\`\([^\`]*/\)\{0,1\}$name\` ([0-9][0-9,.]* \(bytes\|KiB\)" "$readme" |
        sed 's/.*(\([0-9,.]*\) \(bytes\|KiB\)$/\1 \2/'
}

# The size in bytes of the program as it ships.
shipped_size() {
    case $1 in
        versw)
            "$strip_tool" -o "$scratch/versw" "$2"
            wc -c < "$scratch/versw"
            ;;
        *) wc -c < "$2" ;;
    esac
}

check() {
    name=$1
    file=$2
    case $file in
        !*)
            echo "skipped: $name: ${file#!}"
            return
            ;;
    esac
    if [ ! -f "$file" ]; then
        echo "FAILED: $name: no $file"
        failed=1
        return
    fi
    sizes=$(stated_sizes "$name")
    if [ -z "$sizes" ]; then
        echo "FAILED: README.md states no size for $name"
        failed=1
        return
    fi
    actual=$(shipped_size "$name" "$file")
    checked=1
    echo "$sizes" | while read -r figure unit; do
        # The build's figure in README's form: "5,746" bytes, "771.2" KiB.
        verdict=$(awk -v figure="$figure" -v unit="$unit" -v actual="$actual" 'BEGIN {
            gsub(",", "", figure)
            if (unit == "KiB") {
                tenths = int(actual * 10 / 1024 + 0.5)
                own = sprintf("%d.%d", int(tenths / 10), tenths % 10)
                if (figure !~ /^[0-9]+\.[0-9]$/) own = own " (one decimal)"
            } else {
                own = sprintf("%d", actual)
            }
            printf "%s %s", figure == own ? "ok" : "off", own
        }')
        case $verdict in
            ok*) echo "ok: $name: README states $figure $unit, the build's is $actual bytes" ;;
            *)
                echo "FAILED: $name: README states $figure $unit, the build's is $actual bytes," \
                    "which README would state as ${verdict#off } $unit"
                echo failed > "$scratch/failed"
                ;;
        esac
    done
}

for pair in "$@"; do
    check "${pair%%=*}" "${pair#*=}"
done

[ -f "$scratch/failed" ] && failed=1
[ "$failed" -eq 0 ] || exit 1
[ "$checked" -eq 1 ] || exit 77
