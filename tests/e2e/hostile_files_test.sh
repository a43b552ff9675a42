#!/bin/bash
# SPDX-License-Identifier: MIT
# Asset files that are not what they seem: a FIFO, a folder or a device in a file's place, a WAV
# that reads one way by declared lengths and another way as the library reads it, and files
# swapped while the title waits. The game never blocks on an open, reads only regular files,
# and loads the bytes it checked; from another folder it says where to start it.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# refused case file line...: the game on the prepared copy ends within 10 s with status 1 and
# exactly the given lines on standard error.
refused() {
    local what=$1
    shift
    start_game "$WORK/data"
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 1 ] || fail "$what: exit status $GAME_STATUS: $(cat "$WORK/err")"
    printf '%s\n' "$@" | diff - "$WORK/err" >&2 || fail "$what: not the expected lines"
    [ ! -s "$WORK/out" ] || fail "$what: something on standard output"
    note "$what: refused"
}

# A sound whose 16-bit data chunk holds three bytes: load_wav reads one sample, so it takes the
# next chunk header from the third byte on and finds a stereo format there, which the declared
# lengths hide.
crafted_wav() {
    printf 'RIFF\000\000\000\000WAVE'
    printf 'fmt \020\000\000\000\001\000\001\000\042\126\000\000\104\254\000\000\002\000\020\000'
    printf 'data\003\000\000\000\000\000f'
    printf 'mt \020\000\000\000\001\000\002\000\042\126\000\000\210\130\001\000\004\000\020\000'
    printf 'data\004\000\000\000\000\000\000\000'
}

fresh_copy
rm "$WORK/data/fire.wav"
mkfifo "$WORK/data/fire.wav"
refused "FIFO without a writer" "kill-plovek-bug: fire.wav: not a regular file"

# A writer that would feed the checks: the game still refuses the FIFO and never reads it.
(cat "$DATA/fire.wav" >"$WORK/data/fire.wav") 2>/dev/null &
writer=$!
refused "FIFO with a writer" "kill-plovek-bug: fire.wav: not a regular file"
kill "$writer" 2>/dev/null
wait "$writer" 2>/dev/null

fresh_copy
rm "$WORK/data/enemy.dat"
mkdir "$WORK/data/enemy.dat"
refused "folder" "kill-plovek-bug: enemy.dat: not a regular file"

fresh_copy
ln -sf /dev/zero "$WORK/data/back.pcx"
refused "/dev/zero" "kill-plovek-bug: back.pcx: not a regular file"

fresh_copy
crafted_wav >"$WORK/data/dead.wav"
refused "crafted WAV" "kill-plovek-bug: dead.wav: sound is stereo, needs one channel"

rm -rf "$WORK/empty"
mkdir "$WORK/empty"
(cd "$WORK/empty" && exec "$GAME" >"$WORK/out" 2>"$WORK/err") &
GAME_PID=$!
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 1 ] || fail "wrong folder: exit status $GAME_STATUS"
printf '%s\n' "kill-plovek-bug: logo.pcx: file is missing" \
    "kill-plovek-bug: none of the game's ten files is in $WORK/empty: start it with the launcher kill-plovek-bug once installed, or with make play in its source tree" |
    diff - "$WORK/err" >&2 || fail "wrong folder: not the two expected lines"
# One file missing among the others: one line, as ever.
fresh_copy
rm "$WORK/data/logo.pcx"
refused "logo missing alone" "kill-plovek-bug: logo.pcx: file is missing"
note "wrong folder: the folder and how to start"

# Swapped while the title waits: a cut data file, a FIFO, a damaged picture header, a sound
# gone. The loads take the bytes checked at start-up, so the game plays and ends as ever.
fresh_copy
start_game "$WORK/data"
wait_logo
head -c 9000 "$DATA/enemy.dat" >"$WORK/swap" && mv "$WORK/swap" "$WORK/data/enemy.dat"
rm "$WORK/data/fx.dat" && mkfifo "$WORK/data/fx.dat"
printf '\377\377\377\377' | dd of="$WORK/data/back.pcx" bs=1 seek=8 conv=notrunc status=none
rm "$WORK/data/fire.wav"
leave_title
kill -0 "$GAME_PID" 2>/dev/null || fail "swapped files: the game ended: $(cat "$WORK/err")"
move 320 240
click 1
quit_by_escape "swapped files"
note "files swapped after the check: played from the checked bytes"
note "passed"
