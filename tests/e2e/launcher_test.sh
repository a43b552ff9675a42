#!/bin/bash
# SPDX-License-Identifier: MIT
# The launcher with its standard output away from a terminal, as a menu starts it, and a
# desktop's notify-send on the PATH (a fake one that writes down what it was asked): the
# closing texts reach standard output byte for byte as the game itself writes them, and their
# first line comes up as a notification once the game has ended. What the launcher is sent,
# the game is sent; a game ended by a signal gives the launcher the shell's status for it and
# no notification; a standard output that cannot be written gives the game's one line and
# status 1. With an argument the launcher becomes the game: --help names the data folder.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

NAME=kill-plovek-bug
LAUNCHER="$(dirname "$GAME")/dist/$NAME"
[ -f "$LAUNCHER" ] || fail "no configured launcher at $LAUNCHER"
REAL_GAME=$GAME

# The installed layout, made of links to the build: the launcher finds both from where it lies.
TREE="$WORK/tree"
mkdir -p "$TREE/bin" "$TREE/libexec/$NAME" "$TREE/share"
cp "$LAUNCHER" "$TREE/bin/$NAME"
chmod +x "$TREE/bin/$NAME"
ln -s "$GAME" "$TREE/libexec/$NAME/$NAME"
ln -s "$DATA" "$TREE/share/$NAME"

# One line per notification: its arguments, each ended by '|'.
mkdir "$WORK/bin"
printf '%s\n' '#!/bin/sh' 'printf "%s|" "$@" >>"$NOTIFY_LOG" && echo >>"$NOTIFY_LOG"' \
    >"$WORK/bin/notify-send"
chmod +x "$WORK/bin/notify-send"
export PATH="$WORK/bin:$PATH"
# A desktop session's bus; the fake never uses it.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
export NOTIFY_LOG="$WORK/notified"
: >"$NOTIFY_LOG"
NOTIFICATION="--app-name=Kill Plovek Bug|--icon=$NAME|Kill Plovek Bug|Your Best Score : 0 |"

# wait_for_notifications n seconds: waits until the fake has been called n times in all.
wait_for_notifications() {
    local tenths=$(($2 * 10))
    while [ "$(wc -l <"$NOTIFY_LOG")" -lt "$1" ] && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ "$(wc -l <"$NOTIFY_LOG")" -ge "$1" ] || fail "no notification number $1 after $2 s"
}

# takes_signals pid: true when the process is the game and holds or catches SIGTERM (signal
# 15, bit 14 of those sets): in the dynamic loader's first milliseconds a signal still has its
# default action.
takes_signals() {
    local held caught
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$REAL_GAME")" ] || return 1
    held=$(sed -n 's/^SigBlk:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)
    [ -n "$held" ] && [ -n "$caught" ] && [ $(((0x$held | 0x$caught) >> 14 & 1)) -eq 1 ]
}

# wait_for_game seconds: prints the pid of the game, the launcher's child or the process
# started itself, once it takes its signals.
wait_for_game() {
    local tenths=$(($1 * 10)) pid
    while [ "$tenths" -gt 0 ]; do
        for pid in "$GAME_PID" $(pgrep -P "$GAME_PID"); do
            if takes_signals "$pid"; then
                echo "$pid"
                return
            fi
        done
        sleep 0.1
        tenths=$((tenths - 1))
    done
    fail "no game taking its signals after $1 s"
}

# With an argument the launcher is the game, in its data folder: --help names that folder.
folder=$(cd "$TREE/share/$NAME" && pwd -P)
(cd / && "$TREE/bin/$NAME" --help) >"$WORK/help" || fail "--help through the launcher failed"
grep -qxF "  $folder/" "$WORK/help" || fail "--help names another folder: $(cat "$WORK/help")"

# What the game writes itself when it quits at its title: the texts to compare with.
start_game
wait_for_game 10 >/dev/null
kill -TERM "$GAME_PID"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 0 ] || fail "the game itself: status $GAME_STATUS: $(cat "$WORK/err")"
cp "$WORK/out" "$WORK/expected"
# Whatever the sound's start says, the launcher adds nothing to it.
cp "$WORK/err" "$WORK/expected_err"
grep -q '^Your Best Score : 0 $' "$WORK/expected" || fail "the game wrote: $(cat "$WORK/expected")"

# Played and ended with Escape, started from another folder through the launcher.
GAME="$TREE/bin/$NAME"
start_game /
logo_then_play
quit_by_escape "through the launcher"
cmp "$WORK/expected" "$WORK/out" >&2 || fail "the launcher's texts are not the game's"
cmp -s "$WORK/expected_err" "$WORK/err" || fail "the launcher's standard error: $(cat "$WORK/err")"
wait_for_notifications 1 10
[ "$(sed -n 1p "$NOTIFY_LOG")" = "$NOTIFICATION" ] ||
    fail "the notification was: $(cat "$NOTIFY_LOG")"

# SIGTERM sent to the launcher ends the game as it would end the game itself.
start_game
wait_for_game 10 >/dev/null
kill -TERM "$GAME_PID"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 0 ] || fail "SIGTERM to the launcher: status $GAME_STATUS: $(cat "$WORK/err")"
cmp "$WORK/expected" "$WORK/out" >&2 || fail "SIGTERM to the launcher: the texts differ"
wait_for_notifications 2 10

# The game ended by a signal: the launcher ends with the shell's status for it, no texts.
start_game
kill -SEGV "$(wait_for_game 10)"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq $((128 + 11)) ] || fail "a game ended by SIGSEGV: launcher status $GAME_STATUS"
grep -qx "$NAME: ended by signal 11" "$WORK/err" || fail "ended by SIGSEGV: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "ended by SIGSEGV, yet texts: $(cat "$WORK/out")"

# A standard output that cannot be written: the game's one line, status 1. Its notification
# is the third: none came after the SIGSEGV.
(cd / && exec "$GAME" >/dev/full 2>"$WORK/err") &
GAME_PID=$!
wait_for_game 10 >/dev/null
kill -TERM "$GAME_PID"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 1 ] || fail "into /dev/full: status $GAME_STATUS: $(cat "$WORK/err")"
echo "$NAME: standard output: No space left on device" | cat "$WORK/expected_err" - |
    cmp -s - "$WORK/err" || fail "into /dev/full: $(cat "$WORK/err")"
wait_for_notifications 3 10
[ "$(wc -l <"$NOTIFY_LOG")" -eq 3 ] || fail "notifications: $(cat "$NOTIFY_LOG")"
note "passed"
