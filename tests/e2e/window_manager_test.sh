#!/bin/bash
# SPDX-License-Identifier: MIT
# Under a real window manager (openbox on a 1920x1080 Xvfb): the game starts in the manager's
# full-screen state over the whole screen, the title at 2x in its middle; F11 on the title gives a managed
# window that has the keyboard at once (Enter leaves the logo, P pauses, with no click); its
# class is the game's own, the one the desktop entry names, and its icon the game's at every
# size; losing the focus to another window pauses; a window made by F11 in play has the keys
# at once too; the close button in the title bar ends the game with status 0 and the closing
# texts.
source "$(dirname "$0")/desktop_lib.sh"
start_xvfb 1920x1080
start_openbox
needs xmessage
game_on_desktop "$@"

ENTRY="$(dirname "$0")/../../dist/kill-plovek-bug.desktop.in"
ICON_SIZES="16 24 32 48 64 128"
SCALE=2

# The managed window: the top-level one of the game's class that the window manager framed.
top_window() {
    local w
    for w in $(game_windows); do
        xprop -id "$w" _NET_FRAME_EXTENTS | grep -q = && {
            echo "$w"
            return
        }
    done
}

# The managed window with a frame around it: the full screen has none (its extents are 0).
framed() {
    local w
    w=$(top_window)
    [ -n "$w" ] && ! xprop -id "$w" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0$'
}

# "x y" of the window's top left corner on the screen, inside the frame: where the game draws.
# (xdotool's position adds the frame's title bar once more.)
window_origin() {
    xwininfo -id "$(top_window)" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { print x, $NF }'
}

has_focus() {
    [ "$(xdotool getwindowfocus)" = "$(top_window)" ]
}

# True when the PAUSED sign shows in the window.
window_paused() {
    local x y
    read -r x y <<<"$(window_origin)"
    paused "$(shot window)" "$x" "$y" $SCALE
}

window_playing() {
    ! window_paused
}

# The window shows the table: most of the frame differs from the logo.
window_in_play() {
    local x y
    read -r x y <<<"$(window_origin)"
    convert "$(shot window)" -crop "1280x960+$x+$y" +repage -sample 50% "$WORK/frame.png"
    [ "$(changed_pixels "$WORK/frame.png" "$DATA/logo.pcx" 640x480+0+0)" -gt 100000 ]
}

tap() {
    xdotool keydown "$1" sleep 0.005 keyup "$1"
}

# The full screen: openbox shows the game's window in its full-screen state, unframed, over
# the whole screen, the title at 2x in its middle.
full_by_manager() {
    local w
    for w in $(game_windows); do
        xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
            [ "$(xdotool getwindowgeometry "$w" | sed -n 's/ *Geometry: //p')" = 1920x1080 ] &&
            return
    done
    return 1
}

start_game
wait_for_logo
wait_until 30 "openbox to show the full screen in its full-screen state" full_by_manager
extents=$(xprop -id "$(top_window)" _NET_FRAME_EXTENTS)
[ "$extents" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] || fail "the full screen is framed: $extents"
wait_until 30 "the title at 2x in the middle" eval \
    '[ "$(convert "$(shot full)" -trim -format "%wx%h%O" info:)" = 1280x960+320+60 ]'
note "full screen: in openbox's full-screen state, unframed, the title at 1280x960+320+60"
tap F11
wait_until 30 "the managed window after F11 on the title" framed
wait_until 30 "the keyboard focus on the new window" has_focus
id=$(top_window)
note "F11 on the title: window $id, focused"

class=$(xprop -id "$id" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "kill-plovek-bug", "Kill-plovek-bug"' ] || fail "class: $class"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
if [ -n "$entry_class" ]; then
    [ "$entry_class" = "$(sed 's/.*, "\(.*\)"$/\1/' <<<"$class")" ] ||
        fail "the desktop entry's StartupWMClass=$entry_class is not the window's class"
    note "the desktop entry's StartupWMClass=$entry_class is the window's class"
else
    note "the desktop entry names no StartupWMClass yet"
fi
sizes=$(xprop -id "$id" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \1).*/\1/p' | tr '\n' ' ')
[ "$sizes" = "$ICON_SIZES " ] || fail "icon sizes: '$sizes', not $ICON_SIZES"
note "$class; icons at $sizes"

# With no click: Enter leaves the logo, a 5 ms tap of P pauses and another resumes.
key Return
wait_until 30 "the table in the window after Enter" window_in_play
tap p
wait_until 30 "the PAUSED sign after a tap of P" window_paused
tap p
wait_until 30 "play again after a second tap of P" window_playing
note "keys act in the new window with no click"

# Another window takes the focus: the game pauses.
xmessage -name kpb-other "another window" &
OTHER_PID=$!
wait_until 30 "the PAUSED sign when another window took the focus" window_paused
kill "$OTHER_PID"
wait "$OTHER_PID" 2>/dev/null
note "losing the focus paused the game"

# F11 in play, to full screen and back: the new window has the keyboard again, with no click.
wait_until 30 "the focus back on the game when the other window went" has_focus
tap p
wait_until 30 "play again after P" window_playing
tap F11
wait_until 30 "full screen after F11 in the window" is_shown_as full
tap F11
wait_until 30 "a managed window after F11 in full screen" framed
wait_until 30 "the keyboard focus on the window made in play" has_focus
id=$(top_window)
tap p
wait_until 30 "the PAUSED sign after P in the window made in play" window_paused
note "F11 in play: the new window takes the keys at once"

# The close button at the title bar's right end, as a player clicks it.
read -r x y <<<"$(window_origin)"
read -r left right top bottom <<<"$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
xdotool mousemove $((x + 1280 + right - top / 2 - 1)) $((y - top / 2)) click 1
wait_exit 60
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the close button: $(cat "$WORK/err")"
grep -q '^Your Best Score : 0 $' "$WORK/out" || fail "closing texts: $(head -1 "$WORK/out")"
grep -q '^Kill Plovek Bug. ver 0.0002 beta :) $' "$WORK/out" || fail "no title line: $(cat "$WORK/out")"
note "the close button ended the game with status 0 and the closing texts"
note "passed"
