# SPDX-License-Identifier: MIT
# Shared helpers of the end-to-end scripts: the real game under an X display, driven by
# xdotool and watched through screenshots of the root window and through what the game itself
# reports it has seen (the input probe preloaded into it, KPB_INPUT_PROBE_LIB).
#
# A script sources this with its two arguments, the game binary and the data folder:
#   source "$(dirname "$0")/lib.sh" "$@"
# With no DISPLAY (as ctest runs the scripts) it starts an X server of its own, of
# SCREEN_SIZE (default 640x480), numbered by the server itself: parallel runs, and the other
# servers on the machine, never share or race for a number. A script that brings its own
# server sets DISPLAY before sourcing this.
# Nothing waits a guessed time: every wait polls for what it needs to see, with a deadline
# that names it. Whatever happens, the game and the X server are killed when the script exits,
# and the scratch folder (named from the script and its process id) is removed if the script
# passed; a failed script keeps it and says where, and with KEEP_SHOTS=1 in the environment it
# is kept every time, screenshots and all, for a look.
#
# Every game the script starts keeps its trace in $WORK/trace (KPB_TRACE, src/platform/trace.h:
# the signals, stops, grabs, focus, modes, sound device and shutdown steps it met, a line
# each), and a failure prints its last lines beside the failing one: what the game saw.

set -u

GAME=$(realpath "$1")
DATA=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kpb-$(basename "$0" .sh)-$$.XXXXXX")
BACK="$DATA/back.pcx"
GAME_PID=""
GAME_STATUS=""
XVFB_PID=""
PROBE_LIB=${KPB_INPUT_PROBE_LIB:-}
# The deadline of every wait for the game: generous, for a sanitized build on a loaded
# two-core machine; a wait that runs out names what it waited for.
WAIT_SECONDS=30

# Colours of the game's 8-bit palette reach the screen through 6 bits per channel.
TOLERANCE=8
# Per-pixel difference that counts as "changed" in whole-area comparisons.
FUZZ=3%
# The play field between the status rows at the top (bars) and the bottom (icons).
PLAY_TOP=45
PLAY_AREA=640x380+0+$PLAY_TOP

# The trace's lines shown with a failure.
TRACE_TAIL=30
export KPB_TRACE="$WORK/trace"
KEEP_WORK=""

fail() {
    echo "FAIL: $*" >&2
    echo "-- failed at $(date -u +%T.%3N) UTC" >&2
    if [ -s "$KPB_TRACE" ]; then
        echo "-- the game's trace, its last $TRACE_TAIL lines ($KPB_TRACE):" >&2
        tail -n "$TRACE_TAIL" "$KPB_TRACE" | sed 's/^/   /' >&2
    fi
    KEEP_WORK=1
    exit 1
}

note() {
    echo "-- $*"
}

# not_with_sanitizer what: ends a script that preloads a library of its own into the game with a
# pass in the sanitized build, whose runtime must come first in the process (the preloaded
# library would not); what says which of the library's jobs needs that place.
not_with_sanitizer() {
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        note "not run in the sanitized build: $*"
        exit 0
    fi
}

# selected name: true when the case of that name is to run. KPB_CASES="a b" runs only the
# script's cases named there, to run one rare case hundreds of times; unset, every case runs.
# The cases' names are in each script's head.
selected() {
    [ -z "${KPB_CASES:-}" ] || [[ " $KPB_CASES " == *" $1 "* ]]
}

# ms: milliseconds since the epoch, without a process of its own.
ms() {
    echo $((${EPOCHREALTIME/./} / 1000))
}

# wait_for what seconds command...: runs the command every 50 ms until it succeeds; fails with
# "waited N s for <what>" when the seconds have passed.
wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$(($(ms) + seconds * 1000))
    until "$@"; do
        [ "$(ms)" -lt "$deadline" ] || fail "waited $seconds s for $what"
        sleep 0.05
    done
}

game_gone() {
    [ -z "$GAME_PID" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}

# A TERM first, for a clean end; what still runs after 5 s is killed.
stop_game() {
    if ! game_gone; then
        kill "$GAME_PID" 2>/dev/null
        local deadline=$(($(ms) + 5000))
        while ! game_gone && [ "$(ms)" -lt "$deadline" ]; do
            sleep 0.05
        done
        kill -9 "$GAME_PID" 2>/dev/null
    fi
    GAME_PID=""
}

# Called first in an exit trap, it sees the script's status; a trap that runs something else
# first still keeps the folder of a script that ended by fail.
cleanup() {
    local status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || KEEP_WORK=1
    stop_game
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
    if [ -n "${KEEP_SHOTS:-}" ]; then
        echo "-- screenshots kept in $WORK" >&2
    elif [ -n "$KEEP_WORK" ]; then
        echo "-- the scratch folder is kept for a look: $WORK" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# own_display size: an X server of this script's own, killed when the script ends.
own_display() {
    local number="$WORK/display-number"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$number" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    display_named() {
        kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server ended: $(cat "$WORK/xvfb.log")"
        [ -s "$number" ]
    }
    wait_for "the X server to start and name its display" "$WAIT_SECONDS" display_named
    export DISPLAY=:$(cat "$number")
}

[ -n "${DISPLAY:-}" ] || own_display "${SCREEN_SIZE:-640x480}"
[ -x "$GAME" ] || fail "no game binary at $GAME"
[ -f "$PROBE_LIB" ] || fail "no input probe library in KPB_INPUT_PROBE_LIB"

# The environment that preloads the input probe into a game, reporting to $WORK/probe, ahead
# of whatever else is preloaded (as the caller's LD_PRELOAD says at the time).
probe_env() {
    PROBE_ENV=(KPB_INPUT_PROBE="$WORK/probe" LD_PRELOAD="$PROBE_LIB${LD_PRELOAD:+:$LD_PRELOAD}")
}
probe_env

# start_game [folder]: the game runs with the folder (default: the data folder) as its working
# directory, the input probe preloaded, with the arguments in GAME_ARGS (none unless the script
# sets them); its standard output and error go to $WORK/out and $WORK/err.
GAME_ARGS=()
start_game() {
    local folder=${1:-$DATA}
    rm -f "$WORK/probe"
    probe_env
    (cd "$folder" && exec env "${PROBE_ENV[@]}" "$GAME" "${GAME_ARGS[@]}" >"$WORK/out" \
        2>"$WORK/err") &
    GAME_PID=$!
}

# wait_exit seconds: waits for the game to end; its status lands in GAME_STATUS. Fails when
# the game is still running after the given time.
wait_exit() {
    local deadline=$(($(ms) + $1 * 1000))
    while ! game_gone && [ "$(ms)" -lt "$deadline" ]; do
        sleep 0.05
    done
    game_gone || fail "the game still runs $1 s after it was asked to end"
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=""
}

# read_probe: what the game has seen, into POLLS (its input polls so far), KEYS (keys held at
# the last poll), BUTTONS (mouse buttons held then, 1 left, 2 right), MOUSE_X and MOUSE_Y (in
# frame pixels), COPIES (frames copied to the screen so far), HELD (1 while hold_game holds it
# at a poll: then the four before COPIES follow the input as it comes). False until the game
# has polled.
read_probe() {
    local at_copy keys_at_copy hold
    HELD=""
    read -r POLLS KEYS BUTTONS MOUSE_X MOUSE_Y COPIES at_copy keys_at_copy hold HELD \
        <<<"$(od -An -tu8 -w80 -v "$WORK/probe" 2>/dev/null)"
    [ -n "$HELD" ]
}

# set_hold 0|1: the probe's hold field, which the game's thread reads at each poll.
set_hold() {
    printf "\\x$1\\0\\0\\0\\0\\0\\0\\0" | dd of="$WORK/probe" bs=8 seek=8 conv=notrunc status=none
}

# at_one_poll what expression command...: the game stopped at the start of its next poll, the
# command run, and the game let go once the input the library holds makes the expression true:
# that one poll then sees all the command sent, however slowly this machine ran it. Returns
# after the game's next poll, by which it has acted on it.
at_one_poll() {
    local what=$1 expression=$2
    shift 2
    wait_for "the game's next look at its input" "$WAIT_SECONDS" read_probe
    set_hold 1
    wait_for "the game to stop at its next poll" "$WAIT_SECONDS" probe_holds "HELD == 1"
    "$@"
    wait_for "the library to have $what" "$WAIT_SECONDS" probe_holds "$expression"
    local polls=$POLLS
    set_hold 0
    wait_for "the game's next look at its input after $what" "$WAIT_SECONDS" \
        probe_holds "POLLS > $polls + 1"
}

# probe_holds expression: true when the game has ended, or when the arithmetic expression holds
# of the probe's fields as they are now.
probe_holds() {
    game_gone && return 0
    read_probe && (($1))
}

# game_sees what expression: waits until one of the game's input polls finds the expression
# true, then for its next poll, by which the game has acted on what that poll found. Returns
# at once when the game has ended (it may have been told to).
game_sees() {
    wait_for "the game to see $1" "$WAIT_SECONDS" probe_holds "$2"
    game_gone && return 0
    wait_for "the game's next look at its input after it saw $1" "$WAIT_SECONDS" \
        probe_holds "POLLS > $POLLS"
}

# wait_polls n: waits until the game has looked at its input n more times: what it would do on
# what it saw before, it has done (paused or not).
wait_polls() {
    wait_for "the game's next look at its input" "$WAIT_SECONDS" read_probe
    wait_for "the game to look at its input $1 more times" "$WAIT_SECONDS" \
        probe_holds "POLLS >= $POLLS + $1"
}

# wait_frames n: waits until the game has copied n more frames to the screen.
wait_frames() {
    wait_for "the game's next frame" "$WAIT_SECONDS" read_probe
    wait_for "$1 more frames on the screen" "$WAIT_SECONDS" probe_holds "COPIES >= $COPIES + $1"
}

# xdo args...: xdotool, with the scripts' deadline. Xvfb 21.1 was seen leaving a client's
# request unread until another client connected: in 5 of 400 runs of the no-home case
# (surroundings_test) `xdotool keyup Escape`, sent as the game ended, waited for ever, and went
# on at once when another client connected. The request is then sent again on a connection
# of its own; the first, never read, is dropped with its connection.
xdo() {
    timeout "$WAIT_SECONDS" xdotool "$@" && return 0
    note "xdotool $* had no answer in $WAIT_SECONDS s; sent again"
    xdotool "$@"
}

# key name: pressed and held until the game has seen it held, then let go until it has seen
# that too, however slowly this machine runs it. Not for the logo's fade-in, which polls
# nothing.
key() {
    xdo keydown "$1"
    game_sees "$1 held" "KEYS > 0"
    xdo keyup "$1"
    game_sees "$1 let go" "KEYS == 0"
}

# click button: 1 left (fire), 3 right (reload); pressed and let go as key does.
click() {
    local bit=$((${1} == 3 ? 2 : ${1} == 2 ? 4 : 1))
    xdo mousedown "$1"
    game_sees "button $1 held" "BUTTONS & $bit"
    xdo mouseup "$1"
    game_sees "button $1 let go" "!(BUTTONS & $bit)"
}

# move x y [frame_x frame_y]: the pointer to (x, y) of the screen; waits until the game has its
# mouse at that pixel of its frame (the same unless given), so its next frame has the crosshair
# there.
move() {
    xdo mousemove "$1" "$2"
    game_sees "the mouse at (${3:-$1}, ${4:-$2})" "MOUSE_X == ${3:-$1} && MOUSE_Y == ${4:-$2}"
}

# shot name: a screenshot of the display into $WORK/name.png; prints its path.
shot() {
    import -window root "$WORK/$1.png"
    echo "$WORK/$1.png"
}

# rgb picture x y: "r g b" of one pixel, 8 bits per channel.
rgb() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# palette_rgb index: "r g b" of a colour of the game's palette, the one stored in back.pcx
# (the last 768 bytes of a 256-colour PCX file).
palette_rgb() {
    tail -c 768 "$BACK" | od -An -tu1 -v -w768 |
        awk -v i="$1" '{ print $(3 * i + 1), $(3 * i + 2), $(3 * i + 3) }'
}

# same_colour "r g b" "r g b": true when every channel is within the tolerance.
same_colour() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    [ "${#a[@]}" -eq 3 ] && [ "${#b[@]}" -eq 3 ] || return 1
    for c in 0 1 2; do
        local d=$((a[c] - b[c]))
        [ "${d#-}" -le "$TOLERANCE" ] || return 1
    done
}

# changed_pixels a b geometry: how many pixels of the area differ between two pictures.
changed_pixels() {
    compare -metric AE -fuzz "$FUZZ" "$1[$3]" "$2[$3]" null: 2>&1 | sed 's/[^0-9.e+].*//'
}

# mask_vs_back picture mask: the play area as a black and white picture, white where the
# picture differs from the background; small gaps are closed so that a sprite makes one blob.
mask_vs_back() {
    convert "$1" "$BACK" -crop "$PLAY_AREA" +repage -compose difference -composite \
        -colorspace gray -threshold "$FUZZ" -morphology close square:2 "$2"
}

# blobs mask: one line "area centre_x centre_y" per blob of at least 100 pixels, in screen
# coordinates, smallest first.
blobs() {
    convert "$1" -define connected-components:verbose=true \
        -define connected-components:area-threshold=100 -connected-components 8 null: |
        awk -v top="$PLAY_TOP" '/gray\(255\)|srgb\(255,255,255\)/ {
                 split($3, c, ","); printf "%d %d %d\n", $4, c[1], c[2] + top }' |
        sort -n
}

# still_pixels a b: pixels of the play area that differ from the background in both pictures
# and are the same in both: what lies on the field and does not move.
still_pixels() {
    convert "$1" "$2" "$BACK" -crop "$PLAY_AREA" +repage \
        \( -clone 0,2 -compose difference -composite -colorspace gray -threshold "$FUZZ" \) \
        \( -clone 1,2 -compose difference -composite -colorspace gray -threshold "$FUZZ" \) \
        \( -clone 0,1 -compose difference -composite -colorspace gray -threshold "$FUZZ" \
        -negate \) \
        -delete 0-2 -evaluate-sequence min -format '%[fx:int(mean*w*h+0.5)]' info:
}

# wait_logo: waits until the logo has faded in and the game waits for Enter: it polls its
# input only then.
wait_logo() {
    wait_for "the logo to fade in" "$WAIT_SECONDS" probe_holds "POLLS > 0"
    game_gone && fail "the game ended at its start: $(cat "$WORK/err")"
}

# wait_play: waits until the game plays, its frames coming one by one after the logo's two.
wait_play() {
    wait_for "the first frames of play" "$WAIT_SECONDS" probe_holds "COPIES >= 4"
    game_gone && fail "the game ended before it played: $(cat "$WORK/err")"
}

# leave_title: from the title screen into play, the mouse parked out of the play area first.
leave_title() {
    move 620 470
    key Return
    wait_play
}

# start_play: the game from its data folder, past the logo, mouse parked out of the play area.
start_play() {
    start_game "$@"
    wait_logo
    leave_title
}

# escape_ends_game: Escape in play, and the game's end with status 0.
escape_ends_game() {
    key Escape
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape"
}

# fresh_copy: $WORK/data, a scratch copy of the data folder to spoil.
fresh_copy() {
    rm -rf "$WORK/data"
    cp -r "$DATA" "$WORK/data"
}

# The line of a game that found no sound device, as under the tests' displays, which have none.
NO_SOUND_LINE="kill-plovek-bug: no sound device; playing without sound"

# game_lines: the game's own lines on its standard error, but for the one on the sound.
game_lines() {
    grep '^kill-plovek-bug: ' "$WORK/err" | grep -vxF "$NO_SOUND_LINE"
}

# quit_by_escape what: Escape ends the game within 10 s, with status 0 and no fault line on
# standard error; `what` starts the words of a failure.
quit_by_escape() {
    key Escape
    wait_exit "$WAIT_SECONDS"
    [ "$GAME_STATUS" -eq 0 ] || fail "$1: exit status $GAME_STATUS after Escape: $(cat "$WORK/err")"
    [ -z "$(game_lines)" ] || fail "$1: $(cat "$WORK/err")"
}

# The hit-point icons at the start of a round; a script sets HEART to their colour.
HEARTS=20

# hearts picture: how many of the hit-point icons at (350 + 10 i, 430) show the colour HEART.
hearts() {
    local i n=0
    for ((i = 0; i < HEARTS; i++)); do
        same_colour "$(rgb "$1" $((355 + 10 * i)) 434)" "$HEART" && n=$((n + 1))
    done
    echo $n
}

# now: seconds since the epoch, to the millisecond.
now() {
    date +%s.%3N
}

# bugs_in picture: "area x y" of every sprite on the play field.
bugs_in() {
    mask_vs_back "$1" "$1.mask.png"
    blobs "$1.mask.png"
}

# slowest_bug a b: "x y dx dy" of the bug that moved least from picture a to picture b (its
# place in b and its move since a), leaving out what did not change at all (explosions).
# Bugs are told apart by their nearest blob in the other picture.
slowest_bug() {
    awk 'NR == FNR { ax[NR] = $2; ay[NR] = $3; aa[NR] = $1; n = NR; next }
         $2 > 30 && $2 < 610 && $3 > 75 && $3 < 400 {
             best = -1
             for (i = 1; i <= n; i++) {
                 d = (ax[i] - $2) ^ 2 + (ay[i] - $3) ^ 2
                 if (best < 0 || d < best) { best = d; j = i }
             }
             if (best < 0 || best > 60 ^ 2) next
             if (best == 0 && (aa[j] - $1) ^ 2 < ($1 / 30) ^ 2) next
             if (pick == "" || best < slowest) {
                 slowest = best; pick = $2 " " $3 " " ($2 - ax[j]) " " ($3 - ay[j])
             }
         }
         END { if (pick != "") print pick }' <(bugs_in "$1") <(bugs_in "$2")
}

# paused picture x y scale: true when the PAUSED sign shows in the frame whose top left lies
# at (x, y) of the picture, drawn `scale` times: most of the sign's place is its dark plate.
paused() {
    local k=${4:-1} plate
    plate=$(palette_rgb 14 | tr ' ' ,)
    convert "$1" -crop "$((240 * k))x$((80 * k))+$(($2 + 200 * k))+$(($3 + 200 * k))" +repage \
        -fuzz "$FUZZ" -fill white -opaque "rgb($plate)" -fill black +opaque white \
        -format '%[fx:mean > 0.4]' info: | grep -q 1
}

# screen_shows name what test...: takes screenshots until `test picture` holds of one;
# fails naming what it waited for. The picture is left at $WORK/name.png.
screen_shows() {
    local name=$1 what=$2
    shift 2
    shows() {
        game_gone && fail "the game ended while waiting for $what: $(cat "$WORK/err")"
        "$@" "$(shot "$name")"
    }
    wait_for "$what" "$WAIT_SECONDS" shows "$@"
}

# differs_by_under n reference geometry picture: fewer than n pixels of the area differ.
differs_by_under() {
    [ "$(changed_pixels "$4" "$2" "$3")" -lt "$1" ]
}

# shows_paused picture: the PAUSED sign on a full-screen frame (for screen_shows).
shows_paused() {
    paused "$1" 0 0 1
}

# watch_bug: "x y dx dy t_a t_b" of the slowest bug between two quick pictures taken at the
# times t_a and t_b (s); nothing when no bug shows. For the picture script, which plays
# without pauses; a test aims from frozen frames instead (aim_and_fire).
watch_bug() {
    local a b t_a t_b x y dx dy
    t_a=$(now)
    a=$(shot aim_a)
    sleep 0.1
    t_b=$(now)
    b=$(shot aim_b)
    read -r x y dx dy <<<"$(slowest_bug "$a" "$b")"
    [ -z "${dy:-}" ] || echo "$x $y $dx $dy $t_a $t_b"
}

# frozen name: P until the game has paused; the paused frame's picture (waited for until the
# sign shows) and, in FROZEN_AT, how many frames the game had shown by then. Every frame that
# is shown moves the bugs once, so two frozen frames tell a bug's move per frame exactly,
# however slowly this machine runs the game or takes the pictures.
frozen() {
    key p
    screen_shows "$1" "the PAUSED sign" shows_paused
    read_probe
    FROZEN_AT=$COPIES
}

# aim_and_fire: holds the button down, finds the slowest bug in two frozen frames a few frames
# apart, aims where it will be when the shot reaches its depth, plays on and fires. The shot
# leaves on the release from the place of the crosshair in the frame before, 7 pixels left of
# its aiming point, and flies 3 deeper a frame from -7: a bug wandering at depth z moves
# 11 - z pixels a frame and is met ceil((z + 5) / 3) frames after the shot leaves.
# Frames from the frozen frame until the shot leaves: the resume, at least a frame with the
# new crosshair, the release, each seen by the game before the next is sent. How many depends
# on how fast this machine runs the script beside the game: each attempt counts them, and the
# next aims by the count.
LEAD=10
aim_and_fire() {
    local a b a_at x y dx dy
    xdotool mousedown 1
    game_sees "button 1 held" "BUTTONS & 1"
    frozen aim_a
    a=$WORK/aim_a.png a_at=$FROZEN_AT
    key p
    wait_frames 2
    frozen aim_b
    b=$WORK/aim_b.png
    read -r x y dx dy <<<"$(slowest_bug "$a" "$b")"
    if [ -z "${dy:-}" ]; then
        key p
        xdotool mouseup 1
        return 1
    fi
    read -r x y <<<"$(awk -v x="$x" -v y="$y" -v dx="$dx" -v dy="$dy" -v frames=$((FROZEN_AT - a_at)) \
        -v lead=$LEAD 'BEGIN {
            vx = dx / frames; vy = dy / frames; v = sqrt(vx * vx + vy * vy)
            z = 11 - v; if (z < 1) z = 1; if (z > 10) z = 10
            meet = int((z + 5 + 2) / 3)
            x = int(x + vx * (lead + meet) - 7 + 0.5); y = int(y + vy * (lead + meet) + 0.5)
            if (x < 0) x = 0; if (x > 639) x = 639; if (y < 0) y = 0; if (y > 479) y = 479
            printf "%d %d", x, y }')"
    note "aiming at ($x,$y) for a bug moving ($dx,$dy) in $((FROZEN_AT - a_at)) frames"
    move "$x" "$y"
    key p
    xdotool mouseup 1
    game_sees "button 1 let go" "!(BUTTONS & 1)"
    # Read at the poll after the release's: one frame after the shot left.
    LEAD=$((COPIES - FROZEN_AT - 1))
    note "the shot left $LEAD frames after the frozen frame"
}

# logo_then_play: with the game just started, its logo fills the screen; Enter leaves it for
# the play field over the table. Fails when either picture does not come.
logo_then_play() {
    wait_logo
    screen_shows logo "the logo on the screen" differs_by_under 500 "$DATA/logo.pcx" 640x480+0+0
    move 620 470
    key Return
    wait_play
    screen_shows field "the play field over the table" differs_by_under 25000 "$BACK" "$PLAY_AREA"
}
