#!/bin/bash
# SPDX-License-Identifier: MIT
# Ways out besides Escape. The close button, SIGTERM and SIGINT end the game as Escape does,
# during play and during the logo (which Escape cannot end): status 0 and the closing texts.
# A fatal signal shuts the library down, giving the display back, and the game dies by it,
# every time.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

CLOSE_WINDOW=${KPB_CLOSE_WINDOW:-}
[ -x "$CLOSE_WINDOW" ] || fail "no close-window helper in KPB_CLOSE_WINDOW"
TITLE='Kill Plovek Bug. ver 0.0002 beta :) '
# From the request to the end of the process; loose, for a loaded machine and the same for
# both builds: a quit takes about a tenth of a second (the sanitized build's leak check
# included), and a fade or a wait on the way out would take several.
EXIT_SECONDS=1.5

# ask way: the request to end the game.
ask() {
    case $1 in
    close) "$CLOSE_WINDOW" "Kill Plovek Bug" || fail "no game window takes a close message" ;;
    *) kill -"$1" "$GAME_PID" ;;
    esac
}

# quits way when: the game ends after the request with status 0 and the six closing lines;
# a game that was still at its logo never played, so its best score is 0.
quits() {
    note "$1 during the $2"
    if [ "$2" = logo ]; then
        start_game
        wait_logo
    else
        start_play
    fi
    local asked took
    asked=$(now)
    ask "$1"
    wait_exit "$WAIT_SECONDS"
    took=$(awk -v a="$asked" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
    note "ended $took s after the request"
    awk -v t="$took" -v most="$EXIT_SECONDS" 'BEGIN { exit !(t <= most) }' ||
        fail "$1 during the $2: the game took $took s to end"
    [ "$GAME_STATUS" -eq 0 ] || fail "$1 during the $2: status $GAME_STATUS, $(cat "$WORK/err")"
    local best='^Your Best Score : [0-9]+ $'
    [ "$2" = logo ] && best='^Your Best Score : 0 $'
    grep -Eq "$best" <(head -1 "$WORK/out") || fail "$1 during the $2: $(head -1 "$WORK/out")"
    [ "$(sed -n 2p "$WORK/out")" = "$TITLE" ] || fail "$1 during the $2: no title line"
    [ "$(wc -l <"$WORK/out")" -eq 6 ] || fail "$1 during the $2: $(wc -l <"$WORK/out") lines out"
}

quits TERM play
quits TERM logo
quits INT play
quits close play
quits close logo

# The fatal signals, in play, where the library's display code runs most of the time: the
# game shuts the library down (the display comes back), says which signal ended it, and dies
# by that very signal, no closing texts, no window left. Each runs several times
# (KPB_RACY_RUNS), since the display code may be busy at any moment. Return is held from the
# start: the logo takes it as soon as its fade-in ends.
RUNS=${KPB_RACY_RUNS:-2}
ulimit -c 0

dies() {
    local run
    for ((run = 1; run <= RUNS; run++)); do
        start_game
        xdotool keydown Return
        sleep "1.$((RANDOM % 5))"
        xdotool keyup Return
        kill -"$1" "$GAME_PID"
        wait_exit "$WAIT_SECONDS"
        [ "$GAME_STATUS" -eq $((128 + $2)) ] || fail "$1, run $run: status $GAME_STATUS"
        grep -qx "kill-plovek-bug: ended by signal $2" "$WORK/err" ||
            fail "$1, run $run: no line: $(cat "$WORK/err")"
        [ ! -s "$WORK/out" ] || fail "$1, run $run: closing texts printed: $(cat "$WORK/out")"
        ! "$CLOSE_WINDOW" kill-plovek-bug || fail "$1, run $run: the game's window is still there"
    done
    note "$1: $RUNS of $RUNS ended by it"
}

dies SEGV 11
dies BUS 7
dies FPE 8
dies ILL 4
dies ABRT 6
dies QUIT 3
note "passed"
