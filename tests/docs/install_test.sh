#!/bin/sh
# `cmake --install BUILD --prefix P` puts the files where README.md says:
# versw in P/bin/, VERSW.COM, versw.exe, README.TXT and LICENSE.TXT in
# P/share/versw/, each the same bytes as the build's, and nothing else.
#   install_test.sh CMAKE BUILD NAME=FILE...
# where NAME is the installed path below P and FILE the build's file (or
# the source text that the build gives DOS line ends, for a .TXT).
set -eu
cmake=$1
build=$2
shift 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/versw-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix with blank"

"$cmake" --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1 || {
    cat "$scratch/log"
    echo "FAILED: cmake --install"
    exit 1
}
failed=0
for pair in "$@"; do
    name=${pair%%=*}
    file=${pair#*=}
    case $name in
        *.TXT) sed 's/$/\r/' "$file" > "$scratch/expected" ;;
        *) cp "$file" "$scratch/expected" ;;
    esac
    if [ ! -f "$prefix/$name" ]; then
        echo "FAILED: no $name"
        failed=1
    elif ! cmp -s "$prefix/$name" "$scratch/expected"; then
        echo "FAILED: $name is not the build's $file"
        failed=1
    else
        echo "ok: $name"
    fi
    echo "$name" >> "$scratch/wanted"
done
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) > "$scratch/found"
sort "$scratch/wanted" | diff - "$scratch/found" > "$scratch/diff" || {
    echo "FAILED: the installed files differ from the list (< missing, > not expected):"
    cat "$scratch/diff"
    failed=1
}
[ -x "$prefix/bin/versw" ] || [ ! -f "$prefix/bin/versw" ] || {
    echo "FAILED: bin/versw is not executable"
    failed=1
}
exit $failed
