#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make test on a fresh clone while a load generator keeps the processor busy: the proof that
# the suite passes on a loaded machine. Each run clones the committed tree afresh, runs
# make test in it with stress-ng beside it, and prints its result, its time and its slowest
# tests; the last line sums the runs up. The exit status is 0 only when every run passed.
#   scripts/stress-test.sh [--runs N] [--taskset] [--cores LIST] [--slowest N] [--keep]
#     --runs N      how many runs, one after another (default 1)
#     --taskset     the runs and the load on cores 0 and 1 only (taskset -c 0,1 make test,
#                   stress-ng --cpu 2 --taskset 0,1): a small machine, fully loaded
#     --cores LIST  the same on the cores listed (taskset's form, 2-14): a smaller machine,
#                   fully loaded, beside another run on the other cores
#     --slowest N  how many of the slowest tests to list per run (default 5)
#     --keep       keep each run's clone too (its log is always kept, in build/stress-logs/)
# Without --taskset the load is stress-ng --cpu $(nproc): one busy worker on every core.
set -euo pipefail

ROOT=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
RUNS=1
CORES=""
SLOWEST=5
KEEP=""
while [ $# -gt 0 ]; do
    case $1 in
    --runs) RUNS=$2 && shift ;;
    --taskset) CORES=0,1 ;;
    --cores) CORES=$2 && shift ;;
    --slowest) SLOWEST=$2 && shift ;;
    --keep) KEEP=yes ;;
    *)
        sed -n '7,15p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
    esac
    shift
done

"$ROOT/scripts/install-deps.sh" stress

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kpb-stress-$$.XXXXXX")
LOGS="$ROOT/build/stress-logs"
mkdir -p "$LOGS"
LOAD_PID=""
stop_load() {
    if [ -n "$LOAD_PID" ]; then
        kill "$LOAD_PID" 2>/dev/null || true
        wait "$LOAD_PID" 2>/dev/null || true
        LOAD_PID=""
    fi
}
finish() {
    stop_load
    [ -n "$KEEP" ] || rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 130' INT TERM

if [ -n "$CORES" ]; then
    count=$(taskset -c "$CORES" nproc)
    load=(stress-ng --cpu "$count" --taskset "$CORES" --quiet)
    pin=(taskset -c "$CORES")
    what="cores $CORES only, stress-ng --cpu $count on them"
else
    load=(stress-ng --cpu "$(nproc)" --quiet)
    pin=()
    what="stress-ng --cpu $(nproc) on every core"
fi
commit=$(git -C "$ROOT" rev-parse --short HEAD)
echo "stress-test: $RUNS run(s) of make test on fresh clones of $commit, $what"
[ -z "$(git -C "$ROOT" status --porcelain)" ] ||
    echo "stress-test: note: uncommitted changes are not in the clones"

"${load[@]}" &
LOAD_PID=$!

passed=0
for ((run = 1; run <= RUNS; run++)); do
    clone="$WORK/run-$run"
    log="$LOGS/$(date +%Y%m%d-%H%M%S)-$$-run-$run.log"
    git clone -q "$ROOT" "$clone"
    start=$(date +%s)
    status=0
    (cd "$clone" && env -u DISPLAY -u MAKEFLAGS -u MAKELEVEL "${pin[@]}" make test) >"$log" 2>&1 ||
        status=$?
    took=$(($(date +%s) - start))
    if [ "$status" -eq 0 ]; then
        result=passed
        passed=$((passed + 1))
    else
        result="FAILED (status $status)"
    fi
    # ctest's lines "N/M Test #K: name ....   Passed   1.23 sec", from both builds.
    counts=$(grep -E '^[0-9]+% tests passed' "$log" | sed 's/^/    /' || true)
    echo "run $run ($(git -C "$clone" rev-parse --short HEAD)): $result in $((took / 60)) min $((took % 60)) s; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    [ -z "$counts" ] || echo "$counts"
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)|^ *[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Not Run)\)' \
        "$log" | sed 's/^ */    failed: /' || true
    echo "  slowest:"
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" |
        sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
        sort -rn | awk -v n="$SLOWEST" 'NR <= n { printf "    %8.2f s  %s\n", $1, $2 }'
    [ -n "$KEEP" ] || rm -rf "$clone"
    echo "  log: $log"
done
stop_load
echo "stress-test: $passed of $RUNS run(s) passed"
[ "$passed" -eq "$RUNS" ]
