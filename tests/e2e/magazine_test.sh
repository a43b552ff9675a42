#!/bin/bash
# SPDX-License-Identifier: MIT
# The magazine: every left click spends one of ten cartridges in the icon row, an empty
# magazine shows the reload sign, and a right click fills it again.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

ICONS=10
SIGN_AREA=152x52+280+200 # the empty-magazine picture at (280, 200)

# A point inside cartridge i of the row at (21 i, 430).
icon_x() {
    echo $((21 * $1 + 9))
}
ICON_Y=455

# icons picture: one digit per place of the row, 1 where a cartridge shows.
icons() {
    local i
    for ((i = 0; i < ICONS; i++)); do
        if same_colour "$(rgb "$1" "$(icon_x $i)" $ICON_Y)" "$CARTRIDGE"; then
            printf 1
        else
            printf 0
        fi
    done
}

# row_of count: the row as it should be with that many cartridges left.
row_of() {
    local i
    for ((i = 0; i < ICONS; i++)); do
        [ "$i" -lt "$1" ] && printf 1 || printf 0
    done
}

sign_shown() {
    [ "$(changed_pixels "$1" "$BACK" "$SIGN_AREA")" -gt 3952 ] # over half the picture
}

start_play # the crosshair waits in the bottom right corner, clear of the row and the sign
full=$(shot full)
for ((i = 0; i < ICONS; i++)); do
    x=$(icon_x $i)
    ! same_colour "$(rgb "$full" "$x" $ICON_Y)" "$(rgb "$BACK" "$x" $ICON_Y)" ||
        fail "no cartridge at place $i of a full magazine"
done
CARTRIDGE=$(rgb "$full" "$(icon_x 0)" $ICON_Y)
[ "$(icons "$full")" = "$(row_of 10)" ] || fail "a full magazine shows $(icons "$full")"
sign_shown "$full" && fail "the reload sign shows with a full magazine"

for ((k = 1; k <= ICONS; k++)); do
    click 1
    picture=$(shot "after_$k")
    [ "$(icons "$picture")" = "$(row_of $((ICONS - k)))" ] ||
        fail "after $k shots the row is $(icons "$picture")"
done
sign_shown "$picture" || fail "no reload sign with an empty magazine"

click 1
picture=$(shot after_11)
[ "$(icons "$picture")" = "$(row_of 0)" ] || fail "a shot from an empty magazine: $(icons "$picture")"

click 3
picture=$(shot reloaded)
[ "$(icons "$picture")" = "$(row_of 10)" ] || fail "after the reload the row is $(icons "$picture")"
sign_shown "$picture" && fail "the reload sign stays after the reload"

quit_by_escape "the magazine run"
note "passed"
