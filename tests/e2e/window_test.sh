#!/bin/bash
# SPDX-License-Identifier: MIT
# Full screen and the scaled window, on a 1920x1080 desktop of its own: F11 gives a 1280x960
# window titled "Kill Plovek Bug" showing the frame at 2x, every frame pixel a 2x2 block; F11
# again gives the full screen back; the round goes on through both switches unchanged; in the
# window a shot lands on the frame pixel it was aimed at, and the pointer may leave it.

# A display of desktop size, of this script's own, whatever display the caller has.
unset DISPLAY
SCREEN_SIZE=1920x1080
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# Full screen shows the 640x480 frame in the middle of the desktop; the window lies at its
# top left.
FULL=640x480+640+300
SCALE=2
WINDOW=1280x960+0+0

# frame_of picture geometry name: the frame cut out of a screenshot.
frame_of() {
    convert "$1" -crop "$2" +repage "$WORK/$3.png"
    echo "$WORK/$3.png"
}

same_picture() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

game_window() {
    xdotool search --name '^Kill Plovek Bug' | tail -1
}

# cartridges picture x0 y0 scale: how many cartridge icons of the magazine row show.
cartridges() {
    local i n=0
    for ((i = 0; i < 10; i++)); do
        same_colour "$(rgb "$1" $(($2 + (21 * i + 9) * $4)) $(($3 + 455 * $4)))" "$CARTRIDGE" &&
            n=$((n + 1))
    done
    echo $n
}

# What the screen must come to show, each a test of a screenshot for screen_shows.
table_shows() {
    [ "$(changed_pixels "$(frame_of "$1" $FULL start_frame)" "$BACK" "$PLAY_AREA")" -lt 100000 ]
}
window_shows() {
    [ "$(game_window)" != "" ] &&
        [ "$(xdotool getwindowgeometry "$(game_window)" | sed -n 's/ *Geometry: //p')" = 1280x960 ] &&
        same_picture "$(frame_of "$1" $WINDOW window_frame)" "$WORK/full_at_2x.png"
}
full_again_shows() {
    same_picture "$(frame_of "$1" $FULL full_again_frame)" "$full"
}
full_paused() {
    paused "$(frame_of "$1" $FULL full_frame)" 0 0 1
}
window_paused() {
    paused "$1" 0 0 $SCALE
}

start_game
wait_logo
move 1260 770 620 470 # over the frame's bottom right corner, clear of the bugs' path
key Return
wait_play
screen_shows start "the table after the logo" table_shows
click 1
click 1
click 1

key p # the field frozen: every picture of it below must be the same
screen_shows full "the PAUSED sign" full_paused
full=$WORK/full_frame.png

CARTRIDGE=$(rgb "$full" 9 455)
[ "$(cartridges "$full" 0 0 1)" -eq 7 ] || fail "$(cartridges "$full" 0 0 1) cartridges after 3 shots"

# switch name what test: F11 pressed for 0.15 s, then the screen must come to show the other
# display mode. Still a fixed hold: a press let go as soon as the game has seen it, or held
# across its next few input polls, was seen to leave the game in full screen (about one switch
# in two, here), so the hold is the one the desktop keys were tried with. Left to the window
# code's owner.
switch() {
    xdotool keydown F11
    sleep 0.15
    xdotool keyup F11
    game_sees "F11 let go" "KEYS == 0"
    screen_shows "$@"
}

convert "$full" -sample 200% "$WORK/full_at_2x.png"
switch window "a 1280x960 window showing the frame at 2x" window_shows
id=$(game_window)
name=$(xdotool getwindowname "$id")
[ "$name" = "Kill Plovek Bug" ] || fail "window title '$name'"
note "a 1280x960 window showing the frame at 2x"

switch full_again "the frame unchanged back in full screen" full_again_shows
switch window_again "the window again" window_shows
# The focus the window manager would give it: keys no longer follow the pointer.
xdotool windowfocus "$(game_window)"
key p # play on in the window
wait_polls 3
in_window=$(shot playing_in_window)
[ "$(cartridges "$in_window" 0 0 $SCALE)" -eq 7 ] || fail "the magazine changed in the switches"

# A shot aimed at frame pixel (300, 150): its mark's white-hot centre lies on the shot's aiming
# point, 7 pixels right of the pointer. The button is held until the game has seen it; then
# the release, a move of the crosshair off the mark and P go in one go, in the order the game
# sees them: the frame that fires, or one of the next two, pauses with the mark in it.
aim_x=300
aim_y=150
move $((aim_x * SCALE + 1)) $((aim_y * SCALE + 1))
xdotool mousedown 1
game_sees "button 1 held" "BUTTONS & 1"
xdotool mouseup 1 mousemove 1000 700 keydown p
game_sees "P held" "KEYS > 0"
xdotool keyup p
game_sees "P let go" "KEYS == 0"
screen_shows marked "the PAUSED sign after the shot" window_paused
marked=$WORK/marked.png
read -r r g b <<<"$(palette_rgb 112)"
read -r mark_x mark_y count <<<"$(convert "$marked" -crop 120x120+$((2 * (aim_x + 7) - 60))+$((2 * aim_y - 60)) \
    +repage -depth 8 txt:- | awk -v r="$r" -v g="$g" -v b="$b" -v ox=$((2 * (aim_x + 7) - 60)) \
    -v oy=$((2 * aim_y - 60)) -F '[,:() ]+' '
        NR > 1 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2
                 if (d <= 3 * 8 ^ 2) { sx += $1; sy += $2; n++ } }
        END { if (n) printf "%.1f %.1f %d", ox + sx / n, oy + sy / n, n; else print "- - 0" }')"
[ "$count" -gt 0 ] || fail "no shot mark near the aimed pixel"
awk -v x="$mark_x" -v y="$mark_y" -v ax=$((2 * (aim_x + 7) + 1)) -v ay=$((2 * aim_y + 1)) \
    'BEGIN { exit !((x - ax) ^ 2 <= 9 && (y - ay) ^ 2 <= 9) }' ||
    fail "the mark's centre lies at ($mark_x, $mark_y), aimed at ($((2 * (aim_x + 7) + 1)), $((2 * aim_y + 1)))"
note "the shot landed at frame pixel ($((aim_x + 7)), $aim_y): window ($mark_x, $mark_y)"
key p

# A window that loses the focus pauses; only P, with the focus back, resumes.
wait_polls 3
paused "$(shot focused)" 0 0 $SCALE && fail "paused with the focus"
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '')"
screen_shows unfocused "a pause after the focus went" window_paused
xdotool windowfocus "$(game_window)"
wait_polls 5
paused "$(shot focus_back)" 0 0 $SCALE || fail "the focus back resumed the game"
key p
wait_polls 3
paused "$(shot refocused)" 0 0 $SCALE && fail "P did not resume"
note "losing the focus paused the game"

# The pointer leaves the window and the game plays on.
xdotool mousemove 1700 1040
wait_polls 5
read -r px py <<<"$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
[ "$px" -eq 1700 ] && [ "$py" -eq 1040 ] || fail "the pointer is held at ($px, $py)"
kill -0 "$GAME_PID" || fail "the game ended"

key Escape
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape"
grep -q '^Your Best Score : [0-9]* $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"
note "passed"
