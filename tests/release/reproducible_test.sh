#!/bin/sh
# The same sources built twice, in two different folders (the second from a
# copy of the source tree elsewhere), give the same bytes: versw, VERSW.COM,
# versw.exe and the kit's zip. Neither build has SOURCE_DATE_EPOCH: the first
# takes the kit's date from the commit, as a build of a checkout does; the
# copy, which is no checkout, is given the same.
#   reproducible_test.sh CMAKE SOURCE
# VERSW_JOBS sets each build's jobs (default 2).
set -eu
cmake=$1
source=$2
jobs=${VERSW_JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/versw-reproducible-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

unset SOURCE_DATE_EPOCH

# The working tree as it is, uncommitted changes included, without the
# build folders.
copy=$scratch/elsewhere/a/longer/path/versw
mkdir -p "$copy"
(cd "$source" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$copy")

# build SOURCE BUILD [CMAKE OPTIONS...]
build() {
    tree=$1
    dir=$2
    shift 2
    "$cmake" -S "$tree" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVERSW_TESTS=OFF -DVERSW_LINUX=ON \
        -DVERSW_DOS=ON -DVERSW_WINDOWS=ON "$@" > "$dir.log" 2>&1 < /dev/null &&
        "$cmake" --build "$dir" -j "$jobs" --target versw_kit >> "$dir.log" 2>&1 < /dev/null || {
        tail -n 30 "$dir.log"
        echo "FAILED: the build in $dir"
        exit 1
    }
}
build "$source" "$scratch/first"
# Read right after the first build took it, so that a commit made meanwhile
# does not count.
date=$(git -C "$source" log -1 --format=%ct)
build "$copy" "$scratch/elsewhere/second-build" -DVERSW_SOURCE_DATE_EPOCH="$date"

failed=0
for file in versw VERSW.COM versw.exe kit/versw.zip; do
    if cmp "$scratch/first/$file" "$scratch/elsewhere/second-build/$file"; then
        echo "same: $file ($(wc -c < "$scratch/first/$file") bytes)"
    else
        echo "FAILED: $file differs between the two builds"
        failed=1
    fi
done
exit $failed
