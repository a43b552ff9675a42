#!/bin/bash
# SPDX-License-Identifier: MIT
# The program's arguments, answered without a display, and the window's title: the game's
# name, then after a lost round the run's best result; the closing texts stay as they were.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# No display at all, and one that does not exist: the answers never look for it.
for display in "" ":9999"; do
    DISPLAY=$display "$GAME" --help >"$WORK/help" 2>"$WORK/help_err" ||
        fail "--help exits with $? (DISPLAY '$display')"
    grep -q '^Usage: kill-plovek-bug' "$WORK/help" || fail "--help: $(head -1 "$WORK/help")"
    grep -q 'F11 or Alt+Enter' "$WORK/help" || fail "--help names no window keys"
    [ -s "$WORK/help_err" ] && fail "--help wrote on stderr: $(cat "$WORK/help_err")"
    DISPLAY=$display "$GAME" --version >"$WORK/version" || fail "--version exits with $?"
    [ "$(cat "$WORK/version")" = "Kill Plovek Bug. ver 0.0002 beta :) " ] ||
        fail "--version: $(cat "$WORK/version")"
done
DISPLAY= "$GAME" --fullscreen >"$WORK/bad" 2>"$WORK/bad_err"
status=$?
[ "$status" -eq 2 ] || fail "an unknown argument exits with $status"
[ -s "$WORK/bad" ] && fail "an unknown argument wrote on stdout"
[ "$(wc -l <"$WORK/bad_err")" -eq 1 ] && grep -q -- "--fullscreen" "$WORK/bad_err" ||
    fail "an unknown argument: $(cat "$WORK/bad_err")"
note "--help, --version and an unknown argument answered without a display"

# titles: the title a desktop shows (_NET_WM_NAME, which getwindowname reads) of each of the
# game's windows, one line each name. The search goes by WM_NAME, which the game sets a moment
# earlier: while the title changes, one may already hold the new title and the other the old.
titles() {
    xdotool search --name '^Kill Plovek Bug' getwindowname %@ 2>/dev/null | sort -u
}

# Left alone, the bugs win the first round: nothing shot, so the best is 0.
start_play
title=$(titles)
[ "$title" = "Kill Plovek Bug" ] || fail "the title in the first round: '$title'"
for ((tenths = 0; tenths < 900; tenths++)); do
    title=$(titles)
    [ -n "$title" ] && ! grep -qv 'best' <<<"$title" && break
    sleep 0.1
done
[ "$title" = "Kill Plovek Bug — best 0" ] || fail "the title after a lost round: '$title'"
note "after the first round, $((tenths / 10)) s in: '$title'"

escape_ends_game
printf '%s\n' "Your Best Score : 0 " "Kill Plovek Bug. ver 0.0002 beta :) " \
    "Code, pictures and sounds: the Kill Plovek Bug team" \
    " Every sprite and sound made by our own generator" \
    " Built on the Allegro game programming library" " Thanks to Play!! " >"$WORK/expected"
cmp -s "$WORK/out" "$WORK/expected" || fail "closing texts: $(cat "$WORK/out")"
note "passed"
