#!/bin/bash
# SPDX-License-Identifier: MIT
# Hostile surroundings at start and at the end. With standard error closed and no sound card,
# the game still starts and quits cleanly. Where the library's threads cannot start (too few
# processes allowed, too little address space), it ends with one line naming the part that
# failed and status 1, not "no display". Closing texts that cannot be written give a line on
# standard error and status 1. As a user with no home, HOME unset, it plays and Escape ends it.
# Cases (KPB_CASES): closed (standard error closed), full (standard output full), nobody (no
# home), limits (processes and address space).
source "$(dirname "$0")/lib.sh" "$@" || exit 1

game_line() {
    game_lines
}

# The game under a command that changes its surroundings, output to $WORK/out and $WORK/err.
start_under() {
    (cd "$DATA" && exec "$@" "$GAME" >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
}

# Closed standard error: the sound library's complaints must not reach the X connection.
if selected closed; then
    rm -f "$WORK/probe"
    (cd "$DATA" && exec env "${PROBE_ENV[@]}" "$GAME" >"$WORK/out" 2>&-) &
    GAME_PID=$!
    wait_logo
    kill -TERM "$GAME_PID"
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 0 ] || fail "standard error closed: status $GAME_STATUS"
    [ "$(wc -l <"$WORK/out")" -eq 6 ] || fail "standard error closed: no closing texts"
    note "standard error closed: plays and quits"
fi

# Closing texts into a full device.
if selected full; then
    rm -f "$WORK/probe"
    (cd "$DATA" && exec env "${PROBE_ENV[@]}" "$GAME" >/dev/full 2>"$WORK/err") &
    GAME_PID=$!
    wait_logo
    kill -TERM "$GAME_PID"
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 1 ] || fail "standard output full: status $GAME_STATUS"
    [ "$(game_line)" = "kill-plovek-bug: standard output: No space left on device" ] ||
        fail "standard output full: $(game_line)"
    note "standard output full: the line and status 1"
fi

# As root the cases below run the game as nobody: the process limit binds only an ordinary user,
# and nobody has no home. nobody reaches the display through a copy of the X authority file
# (xvfb-run makes one only its user can read).
as_user=()
user=$(id -un)
limits=()
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 711 "$WORK"
    if [ -n "${XAUTHORITY:-}" ]; then
        cp "$XAUTHORITY" "$WORK/xauthority"
        chmod 644 "$WORK/xauthority"
        as_user=(env XAUTHORITY="$WORK/xauthority" "${as_user[@]}")
    fi
fi
readable=""
"${as_user[@]}" test -r "$DATA/$(basename "$BACK")" && readable=1

# No home: nobody's is /nonexistent, and HOME is unset (as under some service managers); the
# library, ALSA and the X client libraries look for their files there. nobody writes the probe
# and the trace into files made for it, the scratch folder being only passable.
if selected nobody && [ -n "$readable" ]; then
    rm -f "$WORK/probe"
    touch "$WORK/probe" "$KPB_TRACE"
    chmod 666 "$WORK/probe" "$KPB_TRACE"
    (cd "$DATA" && exec env -u HOME "${as_user[@]}" env "${PROBE_ENV[@]}" "$GAME" \
        >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
    wait_logo
    move 620 470
    key Return
    wait_play
    move 320 240
    click 1
    escaped=$(ms)
    quit_by_escape "no home"
    note "no home, as $user: plays, and Escape ended it in $(($(ms) - escaped)) ms"
elif selected nobody; then
    note "no home skipped: nobody cannot read $DATA"
fi

# Limits where the library's threads cannot start, or memory runs out. The process limit counts
# every process of the user.
if ! selected limits; then
    limits=()
elif [ -n "$readable" ]; then
    limits+=(
        "1 process|user|prlimit --nproc=1:1|graphics library: cannot start a thread"
        "2 processes|user|prlimit --nproc=2:2|(graphics library|timer): cannot start a thread"
    )
else
    note "process limits skipped: nobody cannot read $DATA"
fi
# The address sanitizer cannot run at all in 40 MiB. The address-space limit binds root too,
# so the game runs as whoever runs the test (nobody may not reach a private build folder).
[ -z "${ASAN_OPTIONS:-}" ] && selected limits &&
    limits+=("40 MiB of address space|self|prlimit --as=41943040|memory: 40 MiB of address space allowed, the game needs 64")
for limit in "${limits[@]}"; do
    IFS='|' read -r what who command line <<<"$limit"
    runner=()
    [ "$who" = user ] && runner=("${as_user[@]}")
    # shellcheck disable=SC2086
    start_under "${runner[@]}" $command
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 1 ] || fail "$what: status $GAME_STATUS, $(game_line)"
    game_line | grep -Eqx "kill-plovek-bug: $line.*" || fail "$what: $(cat "$WORK/err")"
    [ "$(game_line | wc -l)" -eq 1 ] || fail "$what: $(game_line)"
    note "$what: $(game_line)"
done
note "passed"
