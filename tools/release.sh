#!/usr/bin/env bash
# Builds the release builds and gathers what a mod ships into one folder and
# one .zip: VERSW.COM (DOS), versw (Linux, static) and versw.exe (Windows),
# README.TXT, a short note for players and mod makers, LICENSE.TXT, and the
# sample batch files dos/START.BAT and windows/START.BAT, which run VERSW
# before the game. The build's target versw_kit makes the folder and the zip
# (the same bytes in every build of one commit); this script checks them.
# Each program is first checked to run with a redirected "l" on a sample map
# header file (VERSW.COM in DOSBox, versw.exe under Wine), and each START.BAT
# where it runs (DOSBox, Wine's cmd) with a stand-in game: once on the
# sample, which must be rewritten and the game started, and once on a
# directory named like the map header file, which must stop with the
# batch file's message and leave the game unstarted. Writes OUT/versw/ and
# OUT/versw.zip; OUT defaults to release/ in the checkout. Scratch files go
# to $TMPDIR (or /tmp); VERSW_JOBS sets the build's jobs (default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/release}
jobs=${VERSW_JOBS:-$(nproc)}
"$root/tools/setup.sh" < /dev/null
build=$root/build-release
# The tests stay configured for DOSTEST.COM, the DOS tests' helper, which
# types the keys in DOSBox; no test is built.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERSW_WERROR=ON -DVERSW_TESTS=ON \
    -DVERSW_DOS=ON -DVERSW_WINDOWS=ON > /dev/null < /dev/null
cmake --build "$build" -j "$jobs" \
    --target versw_kit dos_DOSTEST_COM > /dev/null < /dev/null
kit=$build/kit/versw

scratch=$(mktemp -d "${TMPDIR:-/tmp}/versw-release-XXXXXX")
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cleanup() {
    WINEPREFIX=$scratch/prefix "$wineserver" -k 2> /dev/null < /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# Wine leaves its server's folder in TMPDIR: inside the scratch folder, it
# goes with it.
mkdir "$scratch/tmp"
export TMPDIR=$scratch/tmp

# The program's texts, from the tests' one copy, as shell assignments (the
# texts hold no double quote, backslash or dollar sign).
eval "$(sed -n -e '/LINE_END/d' -e '/^#define VERSW_TEXT_[A-Z0-9_]* *\\$/{N;s/\\\n */ /;}' \
    -e 's/^#define VERSW_TEXT_\([A-Z0-9_]*\) *\(".*"\)$/\1=\2/p' \
    "$root/tests/support/program_texts.h")"

# The sample: bytes 00 to 63; the low memory version copies 46 47 48 49
# (offsets 70 to 73) over offsets 2 to 5.
python3 - "$scratch" << 'PY'
import sys
d = sys.argv[1]
sample = bytes(range(100))
open(d + "/sample", "wb").write(sample)
open(d + "/patched", "wb").write(sample[:2] + sample[70:74] + sample[6:])
PY
printf '%s\r\n' "$PROMPT_LINE_1" "$PROMPT_LINE_2" "$PROMPT_LINE_3" "$LOW_RESULT" \
    > "$scratch/output"

# What both batch files print when VERSW fails, and what the stand-in game
# leaves behind when it is started.
refusal="could not record the choice of version"
game_mark=GAME.TXT

failed() {
    echo "FAILED: $*" >&2
    exit 1
}

# The map header file in DIR, whatever the case of its name.
map_header() {
    find "$1" -maxdepth 1 -iname maphead.vrx
}

# check NAME DIR: DIR holds OUT.TXT and the map header file afterwards.
check() {
    if cmp -s "$2/OUT.TXT" "$scratch/output" && cmp -s "$(map_header "$2")" "$scratch/patched"; then
        echo "checked: $1"
    else
        failed "$1 did not patch the sample as it should"
    fi
}

# check_started NAME DIR: the batch file rewrote the sample and started the game.
check_started() {
    cmp -s "$(map_header "$2")" "$scratch/patched" || failed "$1 did not patch the sample"
    [ -f "$2/$game_mark" ] || failed "$1 did not start the game"
    echo "checked: $1"
}

# check_stopped NAME DIR TEXT: the batch file said that VERSW failed (TEXT is
# what it printed) and did not start the game.
check_stopped() {
    [ ! -e "$2/$game_mark" ] || failed "$1 started the game although VERSW failed"
    grep -q "$refusal" <<< "$3" || failed "$1 did not say that VERSW failed"
    echo "checked: $1"
}

# A fresh directory for one run, holding the sample; with "directory" as its
# second argument, a directory named maphead.vrx in its place.
place() {
    mkdir -p "$scratch/$1"
    if [ "${2:-}" = directory ]; then
        mkdir "$scratch/$1/MAPHEAD.VRX"
    else
        cp "$scratch/sample" "$scratch/$1/maphead.vrx"
    fi
    echo "$scratch/$1"
}

# The stand-in game for the batch files: a batch file that leaves a mark.
put_game() {
    printf '@ECHO OFF\r\nECHO GAME STARTED> %s\r\n' "$game_mark" > "$1/GAME.BAT"
}

dir=$(place linux)
(cd "$dir" && printf l | "$kit/versw" > OUT.TXT)
check "versw on Linux" "$dir"

export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(unset DISPLAY WAYLAND_DISPLAY; "$wine64" wineboot -i > /dev/null 2>&1 < /dev/null)

dir=$(place windows)
(cd "$dir" && printf l | "$wine64" "$kit/versw.exe" > OUT.TXT)
check "versw.exe under Wine" "$dir"

# run_start_bat DIR: windows/START.BAT with "l" as standard input, in DIR;
# prints what it wrote and its exit status. Wine's cmd reads START.BAT
# typed bare as its own START command, so the name is given as a path.
run_start_bat() {
    cp "$kit/versw.exe" "$kit/windows/START.BAT" "$1/"
    put_game "$1"
    local status=0
    (cd "$1" && printf l | timeout 60 "$wine64" cmd /c '.\START.BAT' > OUT.TXT 2>&1) || status=$?
    cat "$1/OUT.TXT"
    # (pause leaves its line open)
    printf '\nexit status %s\n' "$status"
}
dir=$(place windows-start)
run_start_bat "$dir" > /dev/null
check_started "windows/START.BAT under Wine, on the sample" "$dir"
dir=$(place windows-start-fails directory)
said=$(run_start_bat "$dir")
grep -q '^exit status 75$' <<< "$said" ||
    failed "windows/START.BAT did not end with versw's status 75; it printed:"$'\n'"$said"
check_stopped "windows/START.BAT under Wine, on a directory named maphead.vrx" "$dir" "$said"

# dosbox DIR LINES: DIR as drive C:, LINES run there in a fresh DOSBox.
dosbox_run() {
    cat > "$scratch/dosbox.conf" << CONF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[autoexec]
mount c "$1"
c:
$2
exit
CONF
    (cd "$scratch" && HOME=$scratch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \
        dosbox -conf dosbox.conf -noconsole > dosbox.log 2>&1 < /dev/null)
}

dir=$(place dos)
cp "$kit/VERSW.COM" "$dir/"
printf l > "$dir/KEY.TXT"
dosbox_run "$dir" "VERSW.COM < KEY.TXT > OUT.TXT"
check "VERSW.COM in DOSBox" "$dir"

# A batch file's redirection does not reach the programs it runs, so the
# keys go into the BIOS type-ahead (DOSTEST K: "l" at once; DOSTEST T: Enter
# 2 s later, for the return prompt after an error) and the screen is read
# back afterwards (DOSTEST D writes SCREEN.DAT).
dos_start_bat() {
    cp "$kit/VERSW.COM" "$build/DOSTEST.COM" "$kit/dos/START.BAT" "$1/"
    put_game "$1"
    dosbox_run "$1" "DOSTEST K 266C
DOSTEST T 1C0D 24
CALL START.BAT
DOSTEST D"
    python3 - "$1/SCREEN.DAT" << 'PY'
import sys
dump = open(sys.argv[1], "rb").read()
columns, rows, cells = dump[0], dump[1], dump[12::2]
for row in range(rows):
    print(cells[row * columns:(row + 1) * columns].decode("cp437").rstrip())
PY
}
dir=$(place dos-start)
dos_start_bat "$dir" > /dev/null
check_started "dos/START.BAT in DOSBox, on the sample" "$dir"
dir=$(place dos-start-fails directory)
said=$(dos_start_bat "$dir")
check_stopped "dos/START.BAT in DOSBox, on a directory named MAPHEAD.VRX" "$dir" "$said"

folder=$out/versw
rm -rf "$folder" "$out/versw.zip"
mkdir -p "$out"
cp -r "$kit" "$folder"
cp "$build/kit/versw.zip" "$out/versw.zip"
echo "gathered: $folder"
(cd "$folder" && find . -type f -printf '%10s  %P\n' | sort -k 2)
echo "gathered: $out/versw.zip"
