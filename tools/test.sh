#!/usr/bin/env bash
# Installs what is missing, builds with warnings fatal, and runs every test:
# the release build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the key decoder's fuzzer for a bounded time,
# and the benchmark once in its short mode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/tools/setup.sh"

build_and_test() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DVERSW_WERROR=ON "$@" > /dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== formatting"
(cd "$root" && git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror)
echo "== release build"
build_and_test "$root/build-ci" -DCMAKE_BUILD_TYPE=Release
echo "== sanitizer build"
build_and_test "$root/build-ci-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVERSW_SANITIZE=ON -DVERSW_DOS=OFF
if [ -x "$root/tests/fuzz/run.sh" ]; then
    echo "== fuzzing the key decoder"
    "$root/tests/fuzz/run.sh" 20
fi
if [ -x "$root/bench/run" ]; then
    echo "== benchmark, short mode"
    "$root/bench/run" --short
fi
