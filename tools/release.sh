#!/usr/bin/env bash
# Builds the release builds and gathers what a mod ships into one folder and
# one .zip: VERSW.COM (DOS), versw (Linux, static) and versw.exe (Windows),
# each first checked to run with a redirected "l" on a sample map header
# file (VERSW.COM in DOSBox, versw.exe under Wine), and README.TXT, a short
# note for players. Writes OUT/versw/ and OUT/versw.zip; OUT defaults to
# release/ in the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/release}
"$root/tools/setup.sh"
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERSW_WERROR=ON -DVERSW_TESTS=OFF \
    -DVERSW_DOS=ON -DVERSW_WINDOWS=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target versw dos_VERSW_COM windows_versw_exe > /dev/null

scratch=$(mktemp -d /tmp/versw-release-XXXXXX)
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cleanup() {
    WINEPREFIX=$scratch/prefix "$wineserver" -k 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The sample: bytes 00 to 63; the low memory version copies 46 47 48 49
# (offsets 70 to 73) over offsets 2 to 5.
python3 - "$scratch" << 'PY'
import sys
d = sys.argv[1]
sample = bytes(range(100))
open(d + "/sample", "wb").write(sample)
open(d + "/patched", "wb").write(sample[:2] + sample[70:74] + sample[6:])
lines = [
    "Press 'L' to run the low memory version of this mod or any other key to",
    "run the normal version. The low memory version is best if you keep",
    "encountering game crashes, but it doesn't look quite as nifty.",
    "Running low memory version...",
]
open(d + "/output", "wb").write("".join(l + "\r\n" for l in lines).encode())
PY

# check NAME DIR: DIR holds OUT.TXT and the map header file afterwards.
check() {
    local file
    file=$(find "$2" -maxdepth 1 -iname maphead.vrx)
    if cmp -s "$2/OUT.TXT" "$scratch/output" && cmp -s "$file" "$scratch/patched"; then
        echo "checked: $1"
    else
        echo "FAILED: $1 did not patch the sample as it should" >&2
        exit 1
    fi
}

# A fresh directory for one program, holding the sample.
place() {
    mkdir -p "$scratch/$1"
    cp "$scratch/sample" "$scratch/$1/maphead.vrx"
    echo "$scratch/$1"
}

dir=$(place linux)
(cd "$dir" && printf l | "$build/versw" > OUT.TXT)
check "versw on Linux" "$dir"

dir=$(place windows)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(unset DISPLAY WAYLAND_DISPLAY; "$wine64" wineboot -i > /dev/null 2>&1 < /dev/null)
(cd "$dir" && printf l | "$wine64" "$build/versw.exe" > OUT.TXT)
check "versw.exe under Wine" "$dir"

dir=$(place dos)
cp "$build/VERSW.COM" "$dir/"
printf l > "$dir/KEY.TXT"
cat > "$scratch/dosbox.conf" << CONF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[autoexec]
mount c "$dir"
c:
VERSW.COM < KEY.TXT > OUT.TXT
exit
CONF
(cd "$scratch" && HOME=$scratch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \
    dosbox -conf dosbox.conf -noconsole > dosbox.log 2>&1)
check "VERSW.COM in DOSBox" "$dir"

folder=$out/versw
rm -rf "$folder" "$out/versw.zip"
mkdir -p "$folder"
cp "$build/VERSW.COM" "$build/versw" "$build/versw.exe" "$folder/"
strip "$folder/versw"
# Plain text with DOS line ends, readable in any editor of the three systems.
sed 's/$/\r/' "$root/tools/players.txt" > "$folder/README.TXT"
(cd "$out" && python3 -m zipfile -c versw.zip versw)
echo "gathered: $folder"
ls -l "$folder"
echo "gathered: $out/versw.zip"
