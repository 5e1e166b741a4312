#!/bin/sh
# Builds the key decoder's fuzz target with clang++ (libFuzzer, ASan, UBSan)
# apart from the main build, then runs it for a bounded time.
#   tests/fuzz/run.sh [seconds]      default 20; VERSW_FUZZ_DIR picks the work directory
set -eu
seconds=${1:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${VERSW_FUZZ_DIR:-$root/build-fuzz}
src=$root/src
mkdir -p "$work/corpus"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" \
    "$here/key_decoder_fuzz.cpp" \
    "$src/runtime/posix/key_decoder.cpp" \
    "$src/runtime/posix/key_table.cpp" \
    "$src/runtime/posix/rxvt_keys.cpp" \
    "$src/runtime/pc/cp437.cpp" \
    "$src/runtime/extended_keys.cpp" \
    -ltermkey -lunibilium \
    -o "$work/key_decoder_fuzz"

# A few sequences a terminal sends, to start from.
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

cd "$work"
exec ./key_decoder_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -print_final_stats=1 corpus
