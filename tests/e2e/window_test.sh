#!/bin/bash
# SPDX-License-Identifier: MIT
# Full screen and the scaled window, on a 1920x1080 desktop of its own: the full screen shows
# the frame at 2x in the middle, black around it; F11 gives a 1280x960
# window titled "Kill Plovek Bug" showing the frame at 2x, every frame pixel a 2x2 block; F11
# again gives the full screen back; the round goes on through both switches unchanged; in the
# window a shot lands on the frame pixel it was aimed at, and the pointer may leave it; back in
# full screen the pointer's range ends at the frame's far corner, and a shot lands on the frame
# pixel under the pointer's screen pixel.

# A display of desktop size, of this script's own, whatever display the caller has.
unset DISPLAY
SCREEN_SIZE=1920x1080
source "$(dirname "$0")/lib.sh" "$@" || exit 1

# Full screen shows the frame at 2x in the middle of the desktop, black around it; the window
# lies at its top left.
FULL=1280x960+320+60
SCALE=2
WINDOW=1280x960+0+0

# frame_of picture geometry name [scale]: the frame cut out of a screenshot, at 1x when the
# scale is given.
frame_of() {
    convert "$1" -crop "$2" +repage -sample "$((100 / ${4:-1}))%" "$WORK/$3.png"
    echo "$WORK/$3.png"
}

# full_frame_of picture name: the full screen's frame at 1x.
full_frame_of() {
    frame_of "$1" $FULL "$2" $SCALE
}

# black_around picture: nothing but black outside the full screen's frame.
black_around() {
    [ "$(convert "$1" -fill black -draw "rectangle 320,60 1599,1019" -format '%[fx:maxima]' \
        info:)" = 0 ]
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
    [ "$(changed_pixels "$(full_frame_of "$1" start_frame)" "$BACK" "$PLAY_AREA")" -lt 100000 ]
}
window_shows() {
    [ "$(game_window)" != "" ] &&
        [ "$(xdotool getwindowgeometry "$(game_window)" | sed -n 's/ *Geometry: //p')" = 1280x960 ] &&
        same_picture "$(frame_of "$1" $WINDOW window_frame)" "$WORK/full_at_2x.png"
}
full_again_shows() {
    same_picture "$(full_frame_of "$1" full_again_frame)" "$full"
}
full_again_playing() {
    ! paused "$(full_frame_of "$1" full_play_frame)" 0 0 1 && black_around "$1"
}
full_paused() {
    paused "$(full_frame_of "$1" full_frame)" 0 0 1
}
window_paused() {
    paused "$1" 0 0 $SCALE
}

start_game
wait_logo
move 1561 1001 # over the frame's pixel (620, 470), its bottom right corner, clear of the bugs' path
key Return
wait_play
screen_shows start "the table after the logo" table_shows
black_around "$WORK/start.png" || fail "the full screen is not black around its frame"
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

# ramp_list first last: "r g b" of every colour of the palette from first to last, on one line.
ramp_list() {
    local i
    for ((i = $1; i <= $2; i++)); do
        echo -n "$(palette_rgb $i) "
    done
}
# The shot's mark and a bite's explosion share the fire colours; the explosion's smoke and the
# scorch it leaves have their own. Only the fire shades no other sprite comes near are listed,
# and the smoke's darkest, the pause plate's colour, is left out.
MARK_CENTRE=$(palette_rgb 112)
FIRE_SHADES="$(palette_rgb 112) $(ramp_list 118 126)"
SMOKE_SHADES=$(ramp_list 128 142)
SCORCH_SHADES=$(ramp_list 176 191)

# pixels picture geometry [scale]: "x y r g b" of every pixel of the area, 8 bits per channel,
# the area scaled down by the factor first.
pixels() {
    convert "$1" -crop "$2" +repage -sample "$((100 / ${3:-1}))%" -alpha off -depth 8 txt:- |
        sed -nE 's/^([0-9]+),([0-9]+): *\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p'
}

# mark_at picture cx cy: what lies around frame pixel (cx, cy), where a shot's mark has its
# white-hot centre: "x y" of that centre in the window (the mean of its pixels), or "covered"
# when something the game draws over the marks lies there: a bite's flames or smoke around the
# mark, or its smoke or scorch over the centre where the floor shows otherwise; or "none".
# Frame pixel by frame pixel, beside the background's own.
mark_at() {
    local half=40 size=81
    paste -d ' ' \
        <(pixels "$1" "$((2 * size))x$((2 * size))+$((2 * ($2 - half)))+$((2 * ($3 - half)))" 2) \
        <(pixels "$BACK" "${size}x${size}+$(($2 - half))+$(($3 - half))") |
        awk -v half=$half -v ox=$((2 * ($2 - half))) -v oy=$((2 * ($3 - half))) \
            -v centre="$MARK_CENTRE" -v fire="$FIRE_SHADES" -v smoke="$SMOKE_SHADES" \
            -v scorch="$SCORCH_SHADES" -v t="$TOLERANCE" '
        function near(list, r, g, b,   c, n, i) {
            n = split(list, c, " ")
            for (i = 1; i + 2 <= n; i += 3) {
                if ((r - c[i]) ^ 2 + (g - c[i + 1]) ^ 2 + (b - c[i + 2]) ^ 2 <= 3 * t ^ 2) {
                    return 1
                }
            }
            return 0
        }
        { # x y r g b of the frame, then of the background
            dx = $1 - half; dy = $2 - half
            ring = dx >= 22 || dx <= -22 || dy >= 22 || dy <= -22
            floor = $3 == $8 && $4 == $9 && $5 == $10
            if (ring && (near(fire, $3, $4, $5) || near(smoke, $3, $4, $5))) {
                covered = 1
            }
            if (!ring && !floor && dx * dx + dy * dy <= 25 &&
                (near(smoke, $3, $4, $5) || near(scorch, $3, $4, $5))) {
                covered = 1
            }
            if (!ring && near(centre, $3, $4, $5)) {
                sx += 2 * $1 + 0.5; sy += 2 * $2 + 0.5; n++
            }
        }
        END {
            if (covered) { print "covered" }
            else if (n) { printf "%.1f %.1f\n", ox + sx / n, oy + sy / n }
            else { print "none" }
        }'
}

# shoot left top aim_x aim_y: a shot aimed at frame pixel (aim_x, aim_y) of the frame at 2x
# whose top left lies at (left, top) on the screen, the pointer put on the screen pixel of that
# block, and the frame that fires it paused; FOUND is what mark_at finds, in the frame's 2x
# pixels, where the mark's centre must lie, 7 pixels right of the pointer. The button is held
# until the game has seen it; the release, a move of the crosshair off the mark and P then
# reach the game in one poll: the frame that fires pauses, with the shot nearest and largest.
shoot() {
    local left=$1 top=$2
    move $((left + $3 * SCALE + 1)) $((top + $4 * SCALE + 1))
    xdotool mousedown 1
    game_sees "button 1 held" "BUTTONS & 1"
    at_one_poll "the button let go and P held" "!(BUTTONS & 1) && KEYS > 0" \
        xdotool mouseup 1 mousemove 1000 700 keydown p
    xdotool keyup p
    game_sees "P let go" "KEYS == 0"
    paused_there() {
        paused "$1" "$left" "$top" $SCALE
    }
    screen_shows marked "the PAUSED sign after the shot" paused_there
    convert "$WORK/marked.png" -crop "1280x960+$left+$top" +repage "$WORK/marked_frame.png"
    FOUND=$(mark_at "$WORK/marked_frame.png" $(($3 + 7)) "$4")
}

# aim_at where left top: shots as above until one lands clear of the bites, and its mark's
# centre on the frame pixel aimed at. A bite's explosion lies over the marks, and bugs bite
# anywhere: a shot whose place it covers shows nothing, and another is fired elsewhere, clear
# of the PAUSED sign. Left paused.
aim_at() {
    local where=$1 left=$2 top=$3 aim aim_x aim_y mark_x mark_y
    for aim in "300 150" "150 100" "480 110" "140 370" "460 370"; do
        read -r aim_x aim_y <<<"$aim"
        shoot "$left" "$top" "$aim_x" "$aim_y"
        [ "$FOUND" != covered ] && break
        note "$where: the shot at ($aim_x, $aim_y) lay under a bite's explosion"
        key p
    done
    [ "$FOUND" != covered ] || fail "$where: every shot lay under a bite's explosion"
    [ "$FOUND" != none ] || fail "$where: no shot mark near the aimed pixel ($aim_x, $aim_y)"
    read -r mark_x mark_y <<<"$FOUND"
    awk -v x="$mark_x" -v y="$mark_y" -v ax=$((2 * (aim_x + 7) + 1)) -v ay=$((2 * aim_y + 1)) \
        'BEGIN { exit !((x - ax) ^ 2 <= 9 && (y - ay) ^ 2 <= 9) }' ||
        fail "$where: the mark's centre lies at ($mark_x, $mark_y) of the frame at 2x, aimed at ($((2 * (aim_x + 7) + 1)), $((2 * aim_y + 1)))"
    note "$where: the pointer at screen ($((left + aim_x * SCALE + 1)), $((top + aim_y * SCALE + 1))) shot frame pixel ($((aim_x + 7)), $aim_y): the mark's centre at screen ($(awk -v x="$mark_x" -v l="$left" 'BEGIN { print x + l }'), $(awk -v y="$mark_y" -v t="$top" 'BEGIN { print y + t }'))"
}

aim_at "in the window" 0 0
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

# Back to full screen: the pointer is held inside it, and a shot lands on the frame pixel under
# the pointer's screen pixel, the frame at 2x in the middle.
switch full_for_aim "the full screen again after the window" full_again_playing
xdotool mousemove 1919 1079
wait_polls 3
game_sees "the mouse held at the frame's far corner" "MOUSE_X == 1600 && MOUSE_Y == 1020"
aim_at "in full screen" 320 60
key p

escape_ends_game
grep -q '^Your Best Score : [0-9]* $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"
note "passed"
