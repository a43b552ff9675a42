#!/bin/bash
# SPDX-License-Identifier: MIT
# Data files as the library's own dat tool writes them, holding an object of every type it
# stores: in the places of disp.dat that are never drawn (2 to 12) and after the last object
# the game uses in each of the four data files; stored plainly, each object packed (-c1) and
# packed whole (-c2). The game plays each set from the title to Escape with status 0.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

SOURCES="$WORK/sources"
mkdir -p "$SOURCES"
"$KPB_DAT_SOURCES" "$SOURCES" || fail "cannot draw the dat sources"
cp "$DATA/fire.wav" "$SOURCES/sound.wav"

# add data-file type depth source name: one object made by dat from a copy of the source;
# dat names it after the copy and keeps the objects sorted by name.
add() {
    cp "$SOURCES/$4" "$SOURCES/$5"
    (cd "$SOURCES" && dat $PACK -bpp "$3" -t "$2" -a "$WORK/data/$1" "$5") >/dev/null ||
        fail "dat $PACK could not add $5 to $1"
}

# Every type, named to sort after the objects the game uses (their names are 000_BMP...).
add_every_type() {
    add "$1" FONT 8 mono.pcx z01.pcx
    add "$1" FONT 8 colour.pcx z02.pcx
    add "$1" MIDI 8 tune.mid z03.mid
    add "$1" SAMP 8 sound.wav z04.wav
    add "$1" RLE 8 sprite.pcx z05.pcx
    add "$1" RLE 15 sprite.pcx z06.pcx
    add "$1" RLE 24 sprite.pcx z07.pcx
    add "$1" CMP 16 sprite.pcx z08.pcx
    add "$1" XCMP 8 sprite.pcx z09.pcx
    add "$1" BMP 32 sprite.pcx z10.pcx
    add "$1" PAL 8 sprite.pcx z11.pcx
    add "$1" DATA 8 raw.bin z12.bin
    add "$1" FLIC 8 raw.bin z13.bin
    add "$1" "PAT " 8 raw.bin z14.bin
}

for PACK in "" -c1 -c2; do
    fresh_copy
    (cd "$WORK/data" && dat -d disp.dat 002_BMP 003_BMP 004_BMP 005_BMP 006_BMP 007_BMP \
        008_BMP 009_BMP 010_BMP 011_BMP 012_BMP) >/dev/null || fail "dat could not delete"
    add disp.dat FONT 8 mono.pcx 002.pcx
    add disp.dat FONT 8 colour.pcx 003.pcx
    add disp.dat MIDI 8 tune.mid 004.mid
    add disp.dat SAMP 8 sound.wav 005.wav
    add disp.dat RLE 16 sprite.pcx 006.pcx
    add disp.dat RLE 32 sprite.pcx 007.pcx
    add disp.dat CMP 24 sprite.pcx 008.pcx
    add disp.dat XCMP 8 sprite.pcx 009.pcx
    add disp.dat BMP 15 sprite.pcx 010.pcx
    add disp.dat PAL 8 sprite.pcx 011.pcx
    add disp.dat DATA 8 raw.bin 012.bin
    for file in target.dat enemy.dat disp.dat fx.dat; do
        add_every_type "$file"
    done
    listing=$(dat -l "$WORK/data/disp.dat")
    grep -q '^- BMP  - 013_BMP' <<<"$listing" || fail "dat $PACK: disp.dat lost its order"
    [ "$(grep -c '^- ' <<<"$listing")" -ge 29 ] || fail "dat $PACK: objects missing: $listing"
    if [ "$PACK" = -c2 ]; then
        [ "$(head -c 4 "$WORK/data/fx.dat")" = 'slh!' ] || fail "fx.dat is not packed whole"
    fi

    start_play "$WORK/data"
    move 320 240
    click 1
    click 3
    quit_by_escape "dat $PACK"
    note "dat ${PACK:-plain}: every object type plays"
done
note "passed"
