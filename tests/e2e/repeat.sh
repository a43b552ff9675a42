#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs one end-to-end script many times, several at once, to catch what fails once in hundreds
# of runs: each run has its own X server and scratch folder, so they never meet. Counts the
# passes and failures, and keeps the log of every failure (its FAIL line, the game's trace,
# where its scratch folder was kept) and the notes ("-- " lines) of every pass, in a folder it
# names at the end.
#
#   tests/e2e/repeat.sh [--stress] BUILD NAME RUNS JOBS
#
# BUILD is a build folder (build, build-san), NAME the script's name without _test.sh, RUNS
# how many runs, JOBS how many at once. --stress keeps every core busy meanwhile
# (stress-ng --cpu $(nproc)). KPB_CASES in the environment picks the script's cases, as it does
# for a single run.
set -u

stress=""
if [ "${1:-}" = --stress ]; then
    stress=1
    shift
fi
if [ $# -ne 4 ]; then
    sed -n '3,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
fi
build=$1 name=$2 runs=$3 jobs=$4
logs=$(mktemp -d "${TMPDIR:-/tmp}/kpb-repeat-$name.XXXXXX")
stress_pid=""
if [ -n "$stress" ]; then
    command -v stress-ng >/dev/null || { echo "repeat: --stress needs stress-ng" >&2; exit 2; }
    stress-ng --cpu "$(nproc)" --quiet &
    stress_pid=$!
fi
trap '[ -z "$stress_pid" ] || kill "$stress_pid" 2>/dev/null' EXIT

started=$SECONDS
# One run: its log kept only when it failed.
run_once() {
    local log="$logs/run-$1.log"
    # Verbose, so that a pass shows its notes too; the script's lines without ctest's prefix.
    if ctest --test-dir "$build" -R "^e2e\.${name}_test\$" -V 2>&1 | sed -E 's/^[0-9]+: //' >"$log" &&
        grep -q '100% tests passed' "$log"; then
        grep -E '^-- ' "$log" | sed "s/^/run $1 /" >>"$logs/notes"
        rm -f "$log"
        echo pass
    else
        echo fail
    fi
}
export -f run_once
export build name logs
seq "$runs" | xargs -P "$jobs" -I{} bash -c 'run_once {}' >"$logs/results"

passed=$(grep -c pass "$logs/results")
failed=$(grep -c fail "$logs/results")
echo "$name${KPB_CASES:+ ($KPB_CASES)} in $build, ${stress:+under stress-ng --cpu $(nproc), }$jobs at once:" \
    "$passed passed, $failed failed of $runs in $((SECONDS - started)) s"
for log in "$logs"/run-*.log; do
    [ -e "$log" ] || continue
    echo "== $log"
    grep -E '^(FAIL|-- )|^   [0-9]' "$log" | head -n 40
done
echo "logs of the failures, notes of the passes: $logs"
[ "$failed" -eq 0 ]
