#!/bin/sh
# Builds the key decoder's fuzz target in a clang build of its own (the CMake
# target key_decoder_fuzz, from the program's own decoder sources and
# libraries) and runs it for a bounded time. Quiet: the build's and the
# fuzzer's output go to a log file, and one summary line to standard output.
#   tests/fuzz/run.sh [seconds]      default 20; VERSW_FUZZ_DIR picks the work directory
set -eu
seconds=${1:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${VERSW_FUZZ_DIR:-$root/build-fuzz}
build=$work/build
log=$work/fuzz.log
mkdir -p "$work/corpus" "$work/findings"
: >"$log"

if ! {
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERSW_FUZZ=ON -DVERSW_DOS=OFF -DVERSW_WINDOWS=OFF &&
        cmake --build "$build" -j 4 --target key_decoder_fuzz
} </dev/null >>"$log" 2>&1; then
    echo "fuzz: the fuzz target did not build; see $log"
    exit 1
fi

# A few sequences a terminal sends, to start from. The first byte holds the
# options that the target reads.
seed() { printf "$2" >"$work/corpus/seed-$1"; }
seed up '\001\033[A'
seed f1 '\000\033OP'
seed shift-f3 '\002\033[1;2R'
seed reply '\001\033[24;1Rl'
seed alt-l '\004\033l'
seed mouse '\006\033[<0;12;5M\033[M !!'
seed utf8 '\010\303\251\342\202\254\377'
seed cut '\003\033[1;\033O'
seed rxvt '\002\033[11^\033Od\033[23$\033[a\033\033[25~\033[7@'
seed konsole '\000\033O5P\033O2R'
seed st '\000\033[4h\033[P'
seed mlterm '\000\033\033[1;3P'
seed strings '\000\033]0;t\234\033_x\033\\\033P1$r0m\007'
seed linux '\004\033[[A\033[[Z\033\033[[B'
seed screen '\006\033[M\033[Al\033[<0;1;1m'

status=0
(cd "$work" && "$build/tests/fuzz/key_decoder_fuzz" -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$work/findings/" corpus) \
    </dev/null >>"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [ "$status" -eq 0 ]; then
    echo "fuzz: ${runs:-?} inputs in ${seconds} s, no failure; log in $log"
else
    echo "fuzz: FAILED (status $status) after ${runs:-?} inputs; inputs in $work/findings, log in $log"
fi
exit "$status"
