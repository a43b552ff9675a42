#!/bin/bash
# SPDX-License-Identifier: MIT
# Unfit asset files, or no display to run on, stop the game at start-up with one line on
# standard error and status 1, instead of a crash or a half-drawn game.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# The files are all checked before the screen changes: the message is the only output.
fresh_copy
rm "$WORK/data/fx.dat"
start_game "$WORK/data"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 1 ] || fail "missing fx.dat: exit status $GAME_STATUS"
printf 'kill-plovek-bug: fx.dat: file is missing\n' | diff - "$WORK/err" >&2 ||
    fail "missing fx.dat: not the one expected line on standard error"
[ ! -s "$WORK/out" ] || fail "missing fx.dat: something on standard output"

# A picture's structure is checked before the screen changes, its size and colours again once
# loaded, after the sound is up, which adds its own line where there is no sound device:
# game_lines leaves that one out.

fresh_copy
for i in $(seq 200); do echo "not a picture"; done >"$WORK/data/logo.pcx"
start_game "$WORK/data"
wait_exit 15
[ "$GAME_STATUS" -eq 1 ] || fail "garbage logo.pcx: exit status $GAME_STATUS"
[ "$(game_lines | wc -l)" -eq 1 ] || fail "garbage logo.pcx: $(cat "$WORK/err")"
game_lines | grep -q '^kill-plovek-bug: logo\.pcx: ' || fail "garbage logo.pcx: $(game_lines)"

fresh_copy
convert -size 320x200 gradient:red-blue -colors 256 -type palette "PCX:$WORK/data/logo.pcx"
start_game "$WORK/data"
wait_exit 15
[ "$GAME_STATUS" -eq 1 ] || fail "small logo.pcx: exit status $GAME_STATUS"
[ "$(game_lines)" = "kill-plovek-bug: logo.pcx: picture is 320x200, needs 640x480" ] ||
    fail "small logo.pcx: $(cat "$WORK/err")"
# Without a display the library cannot start at all; it must not get as far as a screen mode.
(cd "$DATA" && env -u DISPLAY "$GAME" >"$WORK/out" 2>"$WORK/err") &
GAME_PID=$!
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 1 ] || fail "no display: exit status $GAME_STATUS"
[ "$(game_lines)" = "kill-plovek-bug: graphics library: no display or console to run on" ] ||
    fail "no display: $(cat "$WORK/err")"
note "passed"
