#!/bin/bash
# SPDX-License-Identifier: MIT
# screenshots.sh GAME DATADIR OUTDIR: the README's pictures, taken from the real game under
# the X display in $DISPLAY (make pictures gives it a virtual one of the game's size).
#   OUTDIR/title.png  the title screen
#   OUTDIR/play.png   a round in play: bugs at different depths, a shot mark, a bug falling,
#                     an explosion and the status display
# The script plays: it waits for a bite, then aims ahead of a bug's motion and fires, and
# takes a picture of the frames right after every shot. Of those that show the shot's mark
# and a bug falling it keeps the best: the most bugs, near and far ones, fire still burning.
set -u
OUT=$(realpath "$3")
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1" "$2" || exit 1

TRIES=60 # volleys at most
ENOUGH=10 # worth of a picture that ends the search early
# Seconds ahead of the bug's motion of the shots of a volley: the release, the frame that
# sees it and the two to five frames until the shot's depth meets the bug's.
LEADS="0.15 0.25 0.35"

# save picture name: the screenshot as a palette PNG without dates, so only pixels differ,
# deflated by libpng at its strongest level with the rows unfiltered, as suits a palette.
save() {
    convert "$1" -strip -define png:compression-level=9 -define png:compression-strategy=0 \
        -define png:compression-filter=0 "PNG8:$OUT/$2.png"
}

# aim_and_fire: two quick pictures give a bug's motion; then a volley of shots, each aimed
# where the bug will be a little later than the one before, so that one of them meets it
# at the depth where its flight crosses the bug's. The mouse must rest a frame before a
# release: a shot starts where the crosshair was drawn. The shot is 7 pixels right of it.
aim_and_fire() {
    local t_a t_b x y dx dy lead x_at y_at
    read -r x y dx dy t_a t_b <<<"$(watch_bug)"
    [ -n "${t_b:-}" ] || return 1
    for lead in $LEADS; do
        read -r x_at y_at <<<"$(awk -v x="$x" -v y="$y" -v dx="$dx" -v dy="$dy" \
            -v ta="$t_a" -v tb="$t_b" -v t="$(now)" -v lead="$lead" 'BEGIN {
                f = (t - tb + lead) / (tb - ta); x = x + dx * f - 7; y = y + dy * f
                printf "%d %d", x < 0 ? 0 : (x > 639 ? 639 : x), y < 0 ? 0 : (y > 479 ? 479 : y) }')"
        xdotool mousedown 1 mousemove "$x_at" "$y_at"
        sleep 0.07
        xdotool mouseup 1
        sleep 0.07
    done
}

# The game's palette as "index r g b" lines, from back.pcx.
palette_lines() {
    tail -c 768 "$BACK" | od -An -tu1 -v -w3 | awk '{ print NR - 1, $1, $2, $3 }'
}

# ramps picture: "fire gold" pixel counts on the play field, each screen colour taken as its
# nearest palette entry: fire is the shot mark and a burning explosion, gold the belly of a
# bug on its back, falling.
ramps() {
    convert "$1" -crop "$PLAY_AREA" +repage -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
        awk -v fire=112 -v gold=32 'NR == FNR { r[$1] = $2; g[$1] = $3; b[$1] = $4; next }
             {
                 best = -1
                 for (i = 0; i < 256; i++) {
                     d = (r[i] - $2) ^ 2 + (g[i] - $3) ^ 2 + (b[i] - $4) ^ 2
                     if (best < 0 || d < best) { best = d; k = i }
                 }
                 if (k >= fire && k < fire + 15) f += $1
                 if (k > gold && k < gold + 12) y += $1
             }
             END { print f + 0, y + 0 }' <(palette_lines) -
}

# unscorched picture: a copy of the picture with the scorch marks' soot and char put back to
# the table, so that a bug crossing a mark's rays makes a blob of its own size; prints its
# path. The scorch ramp is the marks' alone.
SCORCH=176
unscorched() {
    local i soot=()
    for ((i = SCORCH; i < SCORCH + 16; i++)); do
        soot+=(-opaque "rgb($(palette_rgb $i | tr ' ' ,))")
    done
    convert "$1" -fuzz 1% -fill "rgb(255,0,255)" "${soot[@]}" \
        -fuzz 0 -fill black +opaque "rgb(255,0,255)" -fill white -opaque "rgb(255,0,255)" \
        "$1.soot.png"
    convert "$1" "$BACK" "$1.soot.png" -composite "$1.clean.png"
    echo "$1.clean.png"
}

# moving_sizes a b: the areas of the blobs of picture a that are not in picture b at the same
# place and size: the bugs, leaving out the explosions that stay on the field. Only bugs
# wholly on the field count, and nothing as small as a shot's mark.
moving_sizes() {
    awk 'NR == FNR { bx[NR] = $2; by[NR] = $3; ba[NR] = $1; n = NR; next }
         $1 >= 400 && $2 > 40 && $2 < 600 && $3 > 90 && $3 < 400 {
             for (i = 1; i <= n; i++) {
                 if (bx[i] == $2 && by[i] == $3 && (ba[i] - $1) ^ 2 < ($1 / 30) ^ 2) next
             }
             print $1
         }' <(bugs_in "$(unscorched "$2")") <(bugs_in "$(unscorched "$1")")
}

# worth picture later: how good a picture of play is, or nothing when it lacks a shot mark
# or a falling bug. A point per bug, three when near and far bugs are both there (one two and
# a half times the other's size), three for an explosion still burning.
worth() {
    local fire gold
    read -r fire gold <<<"$(ramps "$1")"
    [ "$fire" -ge 30 ] && [ "$gold" -ge 150 ] || return 0
    moving_sizes "$1" "$2" | awk -v fire="$fire" '
        { n++; if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
        END { print n + (n > 1 && max >= 2.5 * min ? 3 : 0) + (fire >= 800 ? 3 : 0) }'
}

mkdir -p "$OUT"
start_game
sleep 2
save "$(shot title)" title || fail "no title screen saved"
note "title screen saved"

move 620 470
key Return
sleep 1.5
HEART=$(rgb "$(shot start)" 355 434)

note "waiting for a bite"
for _ in $(seq 40); do
    [ "$(hearts "$(shot wait)")" -lt $HEARTS ] && break
    sleep 0.5
done

best=-1
for try in $(seq $TRIES); do
    click 3 # a full magazine in the status display
    aim_and_fire || {
        sleep 0.3
        continue
    }
    sleep 0.05
    picture=$(shot "play_$try")
    sleep 0.2
    later=$(shot later)
    left=$(hearts "$later")
    [ "$left" -lt $HEARTS ] || continue # no explosion on the field: a new round began
    score=$(worth "$picture" "$later")
    [ -n "$score" ] || continue
    # Every bite leaves a scorch mark: past a few they crowd the field.
    score=$((score - (HEARTS - left > 4 ? (HEARTS - left - 4) / 2 : 0)))
    note "volley $try: a bug falling, $left hearts left, worth $score"
    if [ "$score" -gt "$best" ]; then
        best=$score
        cp "$picture" "$WORK/best.png"
    fi
    [ "$best" -ge $ENOUGH ] && break
    move 620 470
    sleep 0.3
done
key Escape
wait_exit 10
[ "$best" -ge 0 ] || fail "no bug shot down after a bite in $TRIES volleys"
save "$WORK/best.png" play || fail "no picture of play saved"
note "round in play saved (worth $best)"
