#!/usr/bin/env bash
# Installs what is missing, builds with warnings fatal, and runs every test,
# lane by lane: the release build's tests (unit, end to end, terminal, DOSBox,
# FreeDOS, Wine, docs, release: two builds compared, and one FreeDOS and one
# Wine group again with a pseudo-terminal as their standard input), the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the key
# decoder's fuzzer for a bounded time, and the benchmark once in its short
# mode.
#
# Prints a line as each lane starts and ends, a failure in full, and a table
# at the end; the logs go to build-ci/logs. Exits 0 only when every lane
# passed.
#   VERSW_JOBS=N   jobs for the builds and for ctest (default: the cores online)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VERSW_JOBS:-$(nproc)}
case $jobs in
    '' | *[!0-9]* | 0*)
        echo "tools/test.sh: VERSW_JOBS must be a whole number above 0, not '$jobs'" >&2
        exit 2
        ;;
esac
export VERSW_JOBS=$jobs
release=$root/build-ci
sanitize=$root/build-ci-sanitize
logs=$release/logs
lanes=(unit e2e terminal dosbox freedos wine docs release)
declare -A lane_title=([unit]=unit [e2e]="end to end" [terminal]=terminal [dosbox]=DOSBox
    [freedos]=FreeDOS [wine]=Wine [docs]=docs [release]=release)

"$root/tools/setup.sh" < /dev/null || exit 1
mkdir -p "$logs" || exit 1
rm -f "$logs"/*

# Reads ctest's JUnit file. "counts FILE" prints "tests skipped failed", then
# one line per distinct skip reason: "count<TAB>reason". "failures FILE"
# prints each failed test's name and output.
junit_py='
import sys, xml.etree.ElementTree as ET
from collections import Counter
mode, path = sys.argv[1], sys.argv[2]
try:
    cases = ET.parse(path).getroot().iter("testcase")
except (OSError, ET.ParseError):
    cases = []

def output(case):
    node = case.find("system-out")
    return node.text or "" if node is not None else ""

def skip_reason(text):
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for more in lines[i + 1:]:
                if more.startswith("[  SKIPPED ]"):
                    break
                reason.append(more.strip())
            return " ".join(r for r in reason if r) or "no reason given"
        if line.startswith("Skipped: "):
            return line[len("Skipped: "):].strip()
    return "no reason given"

# A test that runs a whole gtest group passes when the group skipped itself:
# it counts as skipped when its output tells a skip and no case that ran.
def skipped_itself(text):
    lines = text.splitlines()
    ran = any(line.startswith(("[       OK ]", "[  FAILED  ]")) for line in lines)
    return not ran and any(line.endswith(": Skipped") for line in lines)

total, failed, reasons, failures = 0, 0, Counter(), []
for case in cases:
    total += 1
    if case.find("skipped") is not None or (
            case.get("status") == "run" and skipped_itself(output(case))):
        reasons[skip_reason(output(case))] += 1
    elif case.get("status") != "run":
        failed += 1
        failures.append(case)
if mode == "counts":
    print(total, sum(reasons.values()), failed)
    for reason, count in reasons.most_common():
        print(f"{count}\t{reason}")
else:
    for case in failures:
        name, status, time = case.get("name"), case.get("status"), case.get("time")
        print(f"---- {name} ({status}, {time} s)")
        print(output(case).rstrip())
'

now() { echo "${EPOCHREALTIME/[.,]/}"; }  # microseconds
seconds_since() {
    local us=$(($(now) - $1))
    if [ $us -lt 60000000 ]; then
        printf '%d.%d s' $((us / 1000000)) $((us / 100000 % 10))
    else
        printf '%d min %02d s' $((us / 60000000)) $((us / 1000000 % 60))
    fi
}
shown() { echo "${1#"$root"/}"; }  # a path as the page shows it

summary=()
failed_lanes=()
# Tests counted over every lane, for the closing line.
total_passed=0
total_failed=0
total_skipped=0
lane_began=0
lane_name=

begin_lane() {
    lane_name=$1
    lane_began=$(now)
    printf '%s  %-11s started\n' "$(date -u +%H:%M:%S)" "$lane_name"
}

# end_lane RESULT TESTS SKIPPED FAILED DETAIL
end_lane() {
    local took
    took=$(seconds_since "$lane_began")
    printf '%s  %-11s %-8s %s%s\n' "$(date -u +%H:%M:%S)" "$lane_name" "$1" "${5:+$5, }" "$took"
    summary+=("$(printf '%-11s  %-8s %6s %8s %7s  %12s' "$lane_name" "$1" "$2" "$3" "$4" "$took")")
    if [ "$1" = failed ]; then failed_lanes+=("$lane_name"); fi
    if [[ $2 =~ ^[0-9]+$ ]]; then
        total_failed=$((total_failed + $4))
        total_skipped=$((total_skipped + $3))
        total_passed=$((total_passed + $2 - $3 - $4))
    fi
}

# Runs ctest in build folder DIR with the further ARGS, its log and JUnit file
# named after TAG, and ends the lane with its counts and skip reasons.
ctest_lane() {
    local tag=$1 dir=$2
    shift 2
    local junit=$logs/$tag.xml log=$logs/$tag.log
    ctest --test-dir "$dir" -j "$jobs" --timeout 300 --output-on-failure \
        --output-junit "$junit" "$@" > "$log" 2>&1 < /dev/null
    report_ctest $? "$junit" "$log"
}

# report_ctest STATUS JUNIT LOG [HOW]: ends the lane from ctest's results.
report_ctest() {
    local status=$1 junit=$2 log=$3 how=${4:-}
    local counts total skipped failed reasons detail result=passed
    counts=$(python3 -c "$junit_py" counts "$junit")
    read -r total skipped failed <<< "${counts%%$'\n'*}"
    if ! [[ "$total $skipped $failed" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]]; then
        total=0 skipped=0 failed=0 status=1  # no readable results
    fi
    reasons=$(tail -n +2 <<< "$counts")
    detail="$total test"
    [ "$total" -eq 1 ] || detail+=s
    [ "$skipped" -gt 0 ] && detail+=", $skipped skipped"
    [ "$failed" -gt 0 ] && detail+=", $failed failed"
    if [ "$total" -eq 0 ] && [ "$status" -eq 0 ]; then
        result=skipped
        detail="no tests of this lane in this build"
    elif [ "$status" -ne 0 ] || [ "$failed" -gt 0 ]; then
        result=failed
    elif [ "$skipped" -eq "$total" ]; then
        result=skipped
    fi
    if [ "$result" = failed ]; then
        python3 -c "$junit_py" failures "$junit"
        [ "$failed" -eq 0 ] && tail -n 40 "$log"
        detail+="; log $(shown "$log")"
    fi
    end_lane "$result" "$total" "$skipped" "$failed" "$how$detail"
    [ -n "$reasons" ] && while IFS=$'\t' read -r count reason; do
        printf '%22s skipped %s: %s\n' "" "$count" "$reason"
    done <<< "$reasons"
    return 0
}

# Configures and builds DIR with the further cmake ARGS into LOG; shows the
# log's end when it fails.
build_into() {
    local dir=$1 log=$2
    shift 2
    if cmake -S "$root" -B "$dir" -DVERSW_WERROR=ON "$@" > "$log" 2>&1 < /dev/null &&
        cmake --build "$dir" -j "$jobs" >> "$log" 2>&1 < /dev/null; then
        return 0
    fi
    grep -E -A 5 'error|Error' "$log" | head -n 80
    echo "(the whole log: $(shown "$log"))"
    return 1
}

# Test names must be words that stay the same from build to build, not
# gtest's dump of a parameter's bytes.
check_test_names() {
    local raw
    raw=$(ctest --test-dir "$release" -N < /dev/null | grep -F 'GetParam() =')
    [ -z "$raw" ] && return 0
    echo "$(wc -l <<< "$raw") test names hold gtest's raw parameter (a name generator is missing), e.g.:"
    head -n 5 <<< "$raw"
    return 1
}

run_build_lane() {
    begin_lane build
    local format_log=$logs/format.log build_log=$logs/build.log
    if ! (cd "$root" && git ls-files '*.cpp' '*.h' '*.c' |
        xargs clang-format --dry-run --Werror) > "$format_log" 2>&1 < /dev/null; then
        cat "$format_log"
        end_lane failed - - - "formatting; log $(shown "$format_log")"
        return 1
    fi
    if ! build_into "$release" "$build_log" -DCMAKE_BUILD_TYPE=Release; then
        end_lane failed - - - "release build; log $(shown "$build_log")"
        return 1
    fi
    if ! check_test_names; then
        end_lane failed - - - "test names"
        return 0
    fi
    end_lane ok - - - "formatting, release build, test names; log $(shown "$build_log")"
    return 0
}

# One FreeDOS group and one Wine group once more with a pseudo-terminal as
# their standard input, as when ctest is typed at a terminal: no program a
# test starts may read it.
run_pty_lane() {
    begin_lane "at a pty"
    local wine names pick
    names=$(ctest --test-dir "$release" -N -L '^wine$' < /dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
    # The redirected runs under Wine (their fixtures come with them), else the
    # one Wine test there is.
    wine=$(grep -i wine <<< "$names" | grep -i redirect)
    [ -z "$wine" ] && wine=$(grep -i -m 1 wine <<< "$names")
    pick="^freedos\\.Redirected\$"
    while read -r name; do
        [ -n "$name" ] && pick+="|^$(sed 's#[][\\.*^$+?(){}|]#\\&#g' <<< "$name")\$"
    done <<< "$wine"
    local junit=$logs/pty.xml log=$logs/pty.log command
    command=$(printf '%q ' ctest --test-dir "$release" -j "$jobs" --timeout 300 \
        --output-on-failure --output-junit "$junit" -R "$pick")
    # script's own standard input is not the user's terminal either.
    script -qec "$command" /dev/null > "$log" 2>&1 < /dev/null
    local status=$?
    local what="freedos.Redirected and ${wine:+the Wine group of $(wc -l <<< "$wine")}"
    report_ctest "$status" "$junit" "$log" "${what% and }: "
}

run_sanitizer_lane() {
    begin_lane sanitizers
    local build_log=$logs/sanitize-build.log
    if ! build_into "$sanitize" "$build_log" -DCMAKE_BUILD_TYPE=Debug -DVERSW_SANITIZE=ON \
        -DVERSW_DOS=OFF; then
        end_lane failed - - - "sanitizer build; log $(shown "$build_log")"
        return
    fi
    ctest_lane sanitize "$sanitize"
}

run_fuzz_lane() {
    begin_lane fuzzer
    local log=$logs/fuzz.log runs
    if [ ! -x "$root/tests/fuzz/run.sh" ]; then
        end_lane skipped - - - "tests/fuzz/run.sh is not there"
        return
    fi
    if ! "$root/tests/fuzz/run.sh" 20 > "$log" 2>&1 < /dev/null; then
        tail -n 60 "$log"
        end_lane failed - - - "log $(shown "$log")"
        return
    fi
    runs=$(sed -n 's/^fuzz: \([0-9][0-9]*\) inputs.*/\1/p' "$log" | tail -n 1)
    end_lane passed - - - "${runs:+$runs inputs in }20 s; log $(shown "$log")"
}

run_bench_lane() {
    begin_lane benchmark
    local table=$logs/bench.txt rows above
    if [ ! -x "$root/bench/run" ]; then
        end_lane skipped - - - "bench/run is not there"
        return
    fi
    # The release build just made is the one it measures.
    if ! VERSW_BENCH_BUILD=$release "$root/bench/run" --short > "$table" 2>&1 < /dev/null; then
        cat "$table"
        end_lane failed - - - "table $(shown "$table")"
        return
    fi
    rows=$(grep -c -E '^  [^ ].*[0-9] [A-Za-z]+( |$)' "$table")
    above=$(grep -E 'above target on this machine$' "$table")
    if [ -n "$above" ]; then
        end_lane done - - - "$rows figures, $(wc -l <<< "$above") above target on this machine (a figure, not a failure); table $(shown "$table")"
        sed 's/^ */                      /' <<< "$above"
    else
        end_lane done - - - "$rows figures, every target met; table $(shown "$table")"
    fi
}

began=$(now)
echo "versw tests: $jobs jobs (VERSW_JOBS), logs in $(shown "$logs")"
if run_build_lane; then
    for lane in "${lanes[@]}"; do
        begin_lane "${lane_title[$lane]}"
        ctest_lane "$lane" "$release" -L "^$lane\$"
    done
    # Tests of a folder that has no lane yet run all the same.
    known="^($(IFS='|' && echo "${lanes[*]}"))\$"
    if ctest --test-dir "$release" -N -LE "$known" < /dev/null | grep -q '^ *Test *#'; then
        begin_lane other
        ctest_lane other "$release" -LE "$known"
    fi
    run_pty_lane
    run_sanitizer_lane
    run_fuzz_lane
    run_bench_lane
fi

echo
printf '%-11s  %-8s %6s %8s %7s  %12s\n' lane result tests skipped failed time
printf '%s\n' "${summary[@]}"
printf '%-11s  %-8s %6s %8s %7s  %12s\n' total "" "" "" "" "$(seconds_since "$began")"
echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped"
if [ ${#failed_lanes[@]} -gt 0 ]; then
    echo "FAILED: ${failed_lanes[*]}"
    exit 1
fi
echo "All lanes passed."
