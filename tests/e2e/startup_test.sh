#!/bin/bash
# SPDX-License-Identifier: MIT
# Start-up and quitting: the logo until Enter, then the play field; Escape ends the program
# with status 0 and the closing texts on standard output.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

start_game
wait_logo
screen_shows logo "the logo on the screen" differs_by_under 500 "$DATA/logo.pcx" 640x480+0+0
logo=$WORK/logo.png
brightness=$(convert "$logo" -colorspace gray -format '%[fx:int(mean*1000)]' info:)
[ "$brightness" -gt 20 ] || fail "the logo screen is black"
# Points on the sky, the title, the bug and the prompt: the picture, through the palette.
for point in "100 100" "70 45" "320 260" "560 245" "200 428"; do
    read -r x y <<<"$point"
    seen=$(rgb "$logo" "$x" "$y")
    want=$(rgb "$DATA/logo.pcx" "$x" "$y")
    same_colour "$seen" "$want" || fail "logo at ($x,$y) is ($seen), logo.pcx has ($want)"
done
changed=$(changed_pixels "$logo" "$DATA/logo.pcx" 640x480+0+0)
[ "$changed" -lt 500 ] || fail "$changed pixels of the logo screen differ from logo.pcx"

move 620 470 # the crosshair out of the play field
key Return
wait_play
screen_shows field "the play field over the table" differs_by_under 25000 "$BACK" "$PLAY_AREA"
field=$WORK/field.png
# A few bugs may already be on the field; the rest is the background.
changed=$(changed_pixels "$field" "$BACK" "$PLAY_AREA")
[ "$changed" -lt 25000 ] || fail "$changed pixels of the play field differ from back.pcx"
matching=0
for point in "160 120" "480 120" "320 240" "160 360" "480 360"; do
    read -r x y <<<"$point"
    same_colour "$(rgb "$field" "$x" "$y")" "$(rgb "$BACK" "$x" "$y")" && matching=$((matching + 1))
done
[ "$matching" -ge 4 ] || fail "only $matching of 5 points of the play field show back.pcx"

quit_by_escape "start-up"

# The credits' first three lines are the game's own wording: taken from its source, where
# they are the first literal lines (the title line is the named VERSION_LINE).
source_file="$(dirname "$0")/../../src/shell/round.cpp"
credits=$(sed -n '/^void print_closing_texts/,/^}/s/.*fputs("\(.*\)\\n", out);$/\1/p' \
    "$source_file" | sed -n '1,3p')
[ "$(wc -l <<<"$credits")" -eq 3 ] || fail "cannot find the credits in $source_file"
{
    cat <<'EOF'
Your Best Score : 0 
Kill Plovek Bug. ver 0.0002 beta :) 
EOF
    printf '%s\n' "$credits"
    cat <<'EOF'
 Thanks to Play!! 
EOF
} >"$WORK/expected"
diff "$WORK/expected" "$WORK/out" >&2 || fail "standard output is not the closing texts"
note "passed"
