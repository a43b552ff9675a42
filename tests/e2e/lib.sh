# SPDX-License-Identifier: MIT
# Shared helpers of the end-to-end scripts: the real game under the X display in $DISPLAY,
# driven by xdotool and watched through screenshots of the root window.
#
# A script sources this with its two arguments, the game binary and the data folder:
#   source "$(dirname "$0")/lib.sh" "$@"
# Whatever happens, the game is killed and the scratch folder removed when the script exits;
# with KEEP_SHOTS=1 in the environment the folder and its screenshots are kept for a look.

set -u

GAME=$(realpath "$1")
DATA=$(realpath "$2")
WORK=$(mktemp -d /tmp/kpb-e2e.XXXXXX)
BACK="$DATA/back.pcx"
GAME_PID=""
GAME_STATUS=""

# Colours of the game's 8-bit palette reach the screen through 6 bits per channel.
TOLERANCE=8
# Per-pixel difference that counts as "changed" in whole-area comparisons.
FUZZ=3%
# The play field between the status rows at the top (bars) and the bottom (icons).
PLAY_TOP=45
PLAY_AREA=640x380+0+$PLAY_TOP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

stop_game() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$GAME_PID" 2>/dev/null
    fi
    GAME_PID=""
}

cleanup() {
    stop_game
    if [ -n "${KEEP_SHOTS:-}" ]; then
        echo "-- screenshots kept in $WORK" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
[ -x "$GAME" ] || fail "no game binary at $GAME"

# start_game [folder]: the game runs with the folder (default: the data folder) as its working
# directory; its standard output and error go to $WORK/out and $WORK/err.
start_game() {
    local folder=${1:-$DATA}
    (cd "$folder" && exec "$GAME" >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
}

# wait_exit seconds: waits for the game to end; its status lands in GAME_STATUS. Fails when
# the game is still running after the given time.
wait_exit() {
    local tenths=$(($1 * 10))
    while kill -0 "$GAME_PID" 2>/dev/null && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    kill -0 "$GAME_PID" 2>/dev/null && fail "the game still runs after $1 s"
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=""
}

# The game looks at its input once per 40 ms frame: every press is held across a frame.
key() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.15
}

# click button: 1 left (fire), 3 right (reload).
click() {
    xdotool mousedown "$1"
    sleep 0.15
    xdotool mouseup "$1"
    sleep 0.15
}

move() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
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

# start_play: the game from its data folder, past the logo, mouse parked out of the play area.
start_play() {
    start_game "$@"
    sleep 2
    move 620 470
    key Return
    sleep 1.5
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early: $(cat "$WORK/err")"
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
    wait_exit 10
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

# watch_bug: two quick pictures 0.1 s apart; "x y dx dy t_a t_b": the slowest bug's place
# and move (slowest_bug) and when each picture was taken, or nothing when no bug shows.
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

# paused picture x y scale: true when the PAUSED sign shows in the frame whose top left lies
# at (x, y) of the picture, drawn `scale` times: most of the sign's place is its dark plate.
paused() {
    local k=${4:-1} plate
    plate=$(palette_rgb 14 | tr ' ' ,)
    convert "$1" -crop "$((240 * k))x$((80 * k))+$(($2 + 200 * k))+$(($3 + 200 * k))" +repage \
        -fuzz "$FUZZ" -fill white -opaque "rgb($plate)" -fill black +opaque white \
        -format '%[fx:mean > 0.4]' info: | grep -q 1
}

# logo_then_play: with the game just started, its logo fills the screen; Enter leaves it for
# the play field over the table. Fails when either picture is not there.
logo_then_play() {
    local picture changed
    sleep 2
    picture=$(shot logo)
    changed=$(changed_pixels "$picture" "$DATA/logo.pcx" 640x480+0+0)
    [ "$changed" -lt 500 ] || fail "$changed pixels of the screen differ from logo.pcx"
    move 620 470
    key Return
    sleep 1.5
    picture=$(shot field)
    changed=$(changed_pixels "$picture" "$BACK" "$PLAY_AREA")
    [ "$changed" -lt 25000 ] || fail "$changed pixels of the play field differ from back.pcx"
}
