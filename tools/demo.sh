#!/usr/bin/env bash
# Installs what building and running versw needs (the build group of
# tools/packages.txt: cmake, g++, make, unibilium) where it is missing,
# builds the Linux program alone in build-demo/, and runs it in a demo
# directory holding a generated sample map header file, so that nothing of
# yours is touched; versw then waits for your key. Pass another directory
# to run it there instead. VERSW_JOBS sets the build's jobs (default: the
# cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VERSW_JOBS:-$(nproc)}
build=$root/build-demo
"$root/tools/setup.sh" build < /dev/null
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERSW_TESTS=OFF -DVERSW_DOS=OFF \
    -DVERSW_WINDOWS=OFF > /dev/null < /dev/null
cmake --build "$build" -j "$jobs" --target versw > /dev/null < /dev/null
place=${1:-$root/demo}
if [ $# -eq 0 ]; then
    mkdir -p "$place"
    # 100 bytes: 00 01 02 ... 63, so that the copy of bytes 70..73 shows.
    for ((byte = 0; byte < 100; byte++)); do
        printf "\\$(printf '%03o' "$byte")"
    done > "$place/maphead.vrx"
    echo "Sample map header file before:"
    od -A d -t x1 "$place/maphead.vrx" | head -n 1
fi
cd "$place"
status=0
"$build/versw" || status=$?
if [ $# -eq 0 ]; then
    echo "Sample map header file after (exit status $status):"
    od -A d -t x1 "$place/maphead.vrx" | head -n 1
fi
exit "$status"
