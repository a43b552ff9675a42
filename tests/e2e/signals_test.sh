#!/bin/bash
# SPDX-License-Identifier: MIT
# Quit and stop signals at any moment. SIGTERM and SIGINT in the first milliseconds, while the
# library is still starting, end the game as a quit request does: status 0 and the closing
# texts. A burst of them in play, going on through shutdown, cannot kill it before its texts.
# Ctrl-Z at a terminal lets go of the keyboard and pointer while stopped, fg takes them back,
# as soon as no other client holds them.
# Cases (KPB_CASES): early (the signals while starting), burst (in play), logo, play (Ctrl-Z and
# fg there), held (fg while another client holds the keyboard and pointer).
source "$(dirname "$0")/lib.sh" "$@" || exit 1

SEND_SIGNAL=${KPB_SEND_SIGNAL:-}
GRAB_CHECK=${KPB_GRAB_CHECK:-}
[ -x "$SEND_SIGNAL" ] || fail "no signal sender in KPB_SEND_SIGNAL"
[ -x "$GRAB_CHECK" ] || fail "no grab check in KPB_GRAB_CHECK"
RUNS=${KPB_RACY_RUNS:-2}
TITLE='Kill Plovek Bug. ver 0.0002 beta :) '

# closed_cleanly what: status 0 and the six closing lines, the title second.
closed_cleanly() {
    [ "$GAME_STATUS" -eq 0 ] || fail "$1: status $GAME_STATUS, $(grep -v '^ALSA' "$WORK/err")"
    # Seen twice, not understood: status 0 and no output file. Tell which of the two is gone.
    [ -d "$WORK" ] || fail "$1: the scratch folder $WORK is gone"
    [ -f "$WORK/out" ] || fail "$1: the game's output file is gone: $(ls -la "$WORK")"
    [ "$(wc -l <"$WORK/out")" -eq 6 ] || fail "$1: $(wc -l <"$WORK/out") closing lines"
    [ "$(sed -n 2p "$WORK/out")" = "$TITLE" ] || fail "$1: no title line"
}

# Milliseconds after the game's first instruction (when it is seen holding the signal).
selected early && for ms in 0 1 2 5 10 20 50; do
    for signal in TERM INT; do
        for ((run = 1; run <= RUNS; run++)); do
            start_game
            "$SEND_SIGNAL" "$GAME_PID" "$GAME" "$(kill -l "$signal")" "$ms" ||
                fail "SIG$signal at $ms ms: the game never held the signal"
            wait_exit "$WAIT_SECONDS"
            closed_cleanly "SIG$signal at $ms ms, run $run"
            head -1 "$WORK/out" | grep -qx 'Your Best Score : 0 ' ||
                fail "SIG$signal at $ms ms: $(head -1 "$WORK/out")"
        done
    done
done
selected early && note "SIGTERM and SIGINT at 0 to 50 ms: $RUNS runs each, all quit cleanly"

if selected burst; then
    for ((run = 1; run <= RUNS; run++)); do
        start_play
        "$SEND_SIGNAL" "$GAME_PID" "$GAME" "$(kill -l TERM)" 0 200 2 2>/dev/null
        wait_exit "$WAIT_SECONDS"
        closed_cleanly "200 SIGTERMs in play, run $run"
    done
    note "200 SIGTERMs 2 ms apart in play: $RUNS runs, all quit cleanly"
fi
selected logo || selected play || selected held || { note "passed"; exit 0; }

# Ctrl-Z at a terminal: the game runs under an interactive shell in a tmux server of our own.
TMUX_SOCKET="kpb-signals-$$"
term() {
    tmux -L "$TMUX_SOCKET" "$@"
}
trap 'term kill-server 2>/dev/null; cleanup' EXIT

# within_deadline command...: true as soon as the command is, false when the scripts' deadline
# for a wait (WAIT_SECONDS) has passed first.
within_deadline() {
    local deadline=$(($(ms) + WAIT_SECONDS * 1000))
    until "$@"; do
        [ "$(ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# grabbed yes|no: waits for the keyboard and pointer to be held by the game or free.
grab_is() {
    if "$GRAB_CHECK" >/dev/null; then [ "$1" = no ]; else [ "$1" = yes ]; fi
}
grabbed() {
    within_deadline grab_is "$1"
}

# state letter: waits for the game's process state (T stopped, S or R running).
state_is() {
    grep -Eq "^State:\s+[$1]" "/proc/$GAME_PID/status" 2>/dev/null
}
in_state() {
    within_deadline state_is "$1"
}

# stop_and_go where: Ctrl-Z frees the keyboard and pointer, fg takes them back.
stop_and_go() {
    term send-keys C-z
    in_state T || fail "Ctrl-Z at the $1: the game did not stop"
    grabbed no || fail "Ctrl-Z at the $1: still $("$GRAB_CHECK") while stopped"
    term send-keys fg Enter
    in_state SR || fail "fg at the $1: the game did not go on"
    grabbed yes || fail "fg at the $1: the keyboard and pointer were not taken back"
}

# stop_while_held: another client holds the keyboard and pointer when fg brings the game back
# (the game's grabs then fail); the game takes them as soon as that client lets go.
stop_while_held() {
    term send-keys C-z
    in_state T || fail "Ctrl-Z, a second time in play: the game did not stop"
    grabbed no || fail "Ctrl-Z, a second time in play: still $("$GRAB_CHECK") while stopped"
    mkfifo "$WORK/hold"
    "$GRAB_CHECK" --hold <"$WORK/hold" >"$WORK/holding" &
    local holder=$!
    exec 4>"$WORK/hold"
    within_deadline grep -q held "$WORK/holding" ||
        fail "the test's own client could not hold the keyboard and pointer"
    term send-keys fg Enter
    in_state SR || fail "fg while they were held: the game did not go on"
    # Back in its frames, so it has tried its grabs while they were held.
    wait_polls 2
    exec 4>&-
    wait "$holder"
    grabbed yes || fail "fg while another client held them: not taken back once it let go"
}

term new-session -d -x 100 -y 20 "bash --norc --noprofile -i"
rm -f "$WORK/probe" # the last game's
# The job is a shell that runs the game and keeps its status: the terminal's shell would take
# the stop itself for the status.
term send-keys "cd '$DATA' && DISPLAY='$DISPLAY' KPB_TRACE='$KPB_TRACE' ${PROBE_ENV[*]} bash -c \"'$GAME' >'$WORK/out' 2>'$WORK/err'; echo \\\$? >'$WORK/status'\"" Enter
# The job's shell's child.
game_under_terminal() {
    GAME_PID=$(pgrep -P "$(pgrep -P "$(term list-panes -F '#{pane_pid}')")")
    [ -n "$GAME_PID" ]
}
wait_for "the game under the terminal's shell" "$WAIT_SECONDS" game_under_terminal
# At the logo before the first look at the grabs: the look grabs both itself for a moment, and
# the library's full-screen driver, finding one held as it starts, falls back to a window
# (which holds neither, so it was seen never to take them, or not to take them back after fg).
wait_logo
grabbed yes || fail "the game at the terminal never took the keyboard and pointer"
selected logo && stop_and_go logo
if selected play || selected held; then
    key Return
    wait_play
fi
selected play && stop_and_go play
selected held && stop_while_held
kill -TERM "$GAME_PID"
within_deadline test -s "$WORK/status"
GAME_PID=""
GAME_STATUS=$(cat "$WORK/status" 2>/dev/null || echo none)
closed_cleanly "SIGTERM after Ctrl-Z and fg"
note "Ctrl-Z and fg (${KPB_CASES:-logo play held}): the keyboard and pointer let go and taken back"
note "passed"
