#!/bin/bash
# SPDX-License-Identifier: MIT
# Full screen and the scaled window, on a 1920x1080 desktop of its own: F11 gives a 1280x960
# window titled "Kill Plovek Bug" showing the frame at 2x, every frame pixel a 2x2 block; F11
# again gives the full screen back; the round goes on through both switches unchanged; in the
# window a shot lands on the frame pixel it was aimed at, and the pointer may leave it.

# A display of desktop size, numbered by the server itself (no race with other servers).
NUMBER_FILE=$(mktemp /tmp/kpb-display.XXXXXX)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$NUMBER_FILE" >/dev/null 2>&1 &
XVFB_PID=$!
for ((tenths = 0; tenths < 100; tenths++)); do
    [ -s "$NUMBER_FILE" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$NUMBER_FILE")
rm -f "$NUMBER_FILE"
source "$(dirname "$0")/lib.sh" "$@" || exit 1
trap 'cleanup; kill $XVFB_PID 2>/dev/null' EXIT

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

# Past the logo: Enter until the table shows (most of the play field is the background).
start_game
sleep 2
for ((tries = 0; tries < 10; tries++)); do
    key Return
    sleep 0.5
    table=$(frame_of "$(shot start)" $FULL start_frame)
    [ "$(changed_pixels "$table" "$BACK" "$PLAY_AREA")" -lt 100000 ] && break
done
[ "$tries" -lt 10 ] || fail "the logo never gave way to the table"
xdotool mousemove 1260 770 # over the frame's bottom right corner, clear of the bugs' path
sleep 0.2
click 1
click 1
click 1

key p # the field frozen: every picture of it below must be the same
full=$(frame_of "$(shot full)" $FULL full_frame)
paused "$full" 0 0 1 || fail "no PAUSED sign"

CARTRIDGE=$(rgb "$full" 9 455)
[ "$(cartridges "$full" 0 0 1)" -eq 7 ] || fail "$(cartridges "$full" 0 0 1) cartridges after 3 shots"

key F11
sleep 0.5
id=$(game_window)
[ -n "$id" ] || fail "no window named Kill Plovek Bug"
name=$(xdotool getwindowname "$id")
[ "$name" = "Kill Plovek Bug" ] || fail "window title '$name'"
geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
[ "$geometry" = 1280x960 ] || fail "window of $geometry"
window=$(frame_of "$(shot window)" $WINDOW window_frame)
convert "$full" -sample 200% "$WORK/full_at_2x.png"
same_picture "$window" "$WORK/full_at_2x.png" || fail "the window is not the frame at 2x"
note "a 1280x960 window showing the frame at 2x"

key F11
sleep 0.5
same_picture "$(frame_of "$(shot full_again)" $FULL full_again_frame)" "$full" ||
    fail "back in full screen the frame has changed"
key F11
sleep 0.5
# The focus the window manager would give it: keys no longer follow the pointer.
xdotool windowfocus "$(game_window)"
key p # play on in the window
sleep 0.3
in_window=$(shot playing_in_window)
[ "$(cartridges "$in_window" 0 0 $SCALE)" -eq 7 ] || fail "the magazine changed in the switches"

# A shot aimed at frame pixel (300, 150): its mark's white-hot centre lies on the shot's aiming
# point, 7 pixels right of the pointer. With the release, the crosshair is moved off the mark
# and P pressed, all in one go: the frame that fires, or the next, pauses, so the mark is
# caught within its first two of six frames however slowly this machine runs the script.
aim_x=300
aim_y=150
xdotool mousemove $((aim_x * SCALE + 1)) $((aim_y * SCALE + 1))
sleep 0.2
xdotool mousedown 1 sleep 0.1 mouseup 1 mousemove 1000 700 keydown p sleep 0.1 keyup p
sleep 0.3
marked=$(shot marked)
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
paused "$(shot focused)" 0 0 $SCALE && fail "paused with the focus"
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '')"
sleep 0.3
paused "$(shot unfocused)" 0 0 $SCALE || fail "no pause after the focus went"
xdotool windowfocus "$(game_window)"
sleep 0.3
paused "$(shot focus_back)" 0 0 $SCALE || fail "the focus back resumed the game"
key p
paused "$(shot refocused)" 0 0 $SCALE && fail "P did not resume"
note "losing the focus paused the game"

# The pointer leaves the window and the game plays on.
xdotool mousemove 1700 1040
sleep 0.3
read -r px py <<<"$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
[ "$px" -eq 1700 ] && [ "$py" -eq 1040 ] || fail "the pointer is held at ($px, $py)"
kill -0 "$GAME_PID" || fail "the game ended"

key Escape
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape"
grep -q '^Your Best Score : [0-9]* $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"
note "passed"
