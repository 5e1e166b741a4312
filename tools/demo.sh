#!/usr/bin/env bash
# Installs what is missing, builds versw and runs it in a demo directory
# holding a generated sample map header file, so that nothing of yours is
# touched. Pass another directory to run it there instead. VERSW_JOBS sets
# the build's jobs (default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VERSW_JOBS:-$(nproc)}
"$root/tools/setup.sh" < /dev/null
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null < /dev/null
cmake --build "$root/build" -j "$jobs" --target versw > /dev/null < /dev/null
place=${1:-$root/demo}
if [ $# -eq 0 ]; then
    mkdir -p "$place"
    # 100 bytes: 00 01 02 ... 63, so that the copy of bytes 70..73 shows.
    python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(100)))' > "$place/maphead.vrx"
    echo "Sample map header file before:"
    od -A d -t x1 "$place/maphead.vrx" | head -n 1
fi
cd "$place"
status=0
"$root/build/versw" || status=$?
if [ $# -eq 0 ]; then
    echo "Sample map header file after (exit status $status):"
    od -A d -t x1 "$place/maphead.vrx" | head -n 1
fi
exit "$status"
