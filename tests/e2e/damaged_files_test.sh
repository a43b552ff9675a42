#!/bin/bash
# SPDX-License-Identifier: MIT
# Asset files damaged the ways a copy goes wrong: the real game stops before the screen changes
# with one line naming the file and what is wrong with it, and status 1; never a crash.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# expect_refusal file line: runs the game on the spoiled copy and checks its whole output.
expect_refusal() {
    start_game "$WORK/data"
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 1 ] || fail "$1: exit status $GAME_STATUS: $(cat "$WORK/err")"
    printf '%s\n' "$2" | diff - "$WORK/err" >&2 || fail "$1: not the one expected line"
    [ ! -s "$WORK/out" ] || fail "$1: something on standard output"
    cp "$DATA/$1" "$WORK/data/$1"
}

fresh_copy

# The library's data file loader crashes on most truncated copies.
head -c 5000 "$DATA/enemy.dat" >"$WORK/data/enemy.dat"
expect_refusal enemy.dat "kill-plovek-bug: enemy.dat: file is cut short"

# A truncated picture would load as a picture of garbage.
head -c 20000 "$DATA/back.pcx" >"$WORK/data/back.pcx"
expect_refusal back.pcx "kill-plovek-bug: back.pcx: picture data is cut short"

# Channels, at byte 22 of the format chunk, set to 2.
printf '\002' | dd of="$WORK/data/dead.wav" bs=1 seek=22 conv=notrunc status=none
expect_refusal dead.wav "kill-plovek-bug: dead.wav: sound is stereo, needs one channel"

# An object count of 0xFFFFFFFF.
printf '\377\377\377\377' | dd of="$WORK/data/fx.dat" bs=1 seek=8 conv=notrunc status=none
expect_refusal fx.dat "kill-plovek-bug: fx.dat: object count 4294967295 is more than the file can hold"
note "passed"
