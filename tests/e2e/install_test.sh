#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed game: `cmake --install` into a staging folder (DESTDIR) under another prefix,
# so the tree runs from a place it was not installed for; the launcher, called from / and
# through a link, starts the game in its data folder. Also the desktop entry, icon and man
# page, and the closing texts against the man page's account of them.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

BUILD_DIR=$(dirname "$GAME")
MAN_PAGE="$(dirname "$0")/../../dist/kill-plovek-bug.6"
STAGE="$WORK/stage"
PREFIX=/opt/kpb
TREE="$STAGE$PREFIX"
NAME=kill-plovek-bug

DESTDIR="$STAGE" cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$WORK/install.log")"

for f in bin/$NAME libexec/$NAME/$NAME; do
    [ -x "$TREE/$f" ] || fail "$f is not installed as a program"
done
for f in logo.pcx back.pcx target.dat enemy.dat disp.dat fx.dat \
    reload.wav fire.wav dead.wav fall.wav; do
    cmp -s "$DATA/$f" "$TREE/share/$NAME/$f" || fail "share/$NAME/$f is not the built $f"
done

entry="$TREE/share/applications/$NAME.desktop"
desktop-file-validate "$entry" >&2 || fail "the desktop entry does not validate"
grep -qx 'Categories=Game;ActionGame;' "$entry" || fail "the desktop entry's categories"
grep -qx "Exec=$NAME" "$entry" || fail "the desktop entry does not start the launcher"
grep -qx "Icon=$NAME" "$entry" || fail "the desktop entry names another icon"
icon="$TREE/share/icons/hicolor/64x64/apps/$NAME.png"
[ "$(identify -format '%wx%h %m' "$icon" 2>&1)" = "64x64 PNG" ] || fail "the icon is not a 64x64 PNG"

man_page="$TREE/share/man/man6/$NAME.6"
cmp -s "$MAN_PAGE" "$man_page" || fail "share/man/man6/$NAME.6 is not the man page"
if ! groff -man -Tutf8 -ww -z "$man_page" 2>"$WORK/man.err" || [ -s "$WORK/man.err" ]; then
    fail "the man page does not format cleanly: $(cat "$WORK/man.err")"
fi

# Called from / through a link in another folder, as a distribution's /usr/games link would.
mkdir "$WORK/links"
ln -s "$TREE/bin/$NAME" "$WORK/links/$NAME"
GAME="$WORK/links/$NAME"
start_game /
sleep 2
logo=$(shot logo)
changed=$(changed_pixels "$logo" "$DATA/logo.pcx" 640x480+0+0)
[ "$changed" -lt 500 ] || fail "$changed pixels of the screen differ from logo.pcx"
move 620 470
key Return
sleep 1.5
field=$(shot field)
changed=$(changed_pixels "$field" "$BACK" "$PLAY_AREA")
[ "$changed" -lt 25000 ] || fail "$changed pixels of the play field differ from back.pcx"
key Escape
wait_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Escape: $(cat "$WORK/err")"
! grep "^$NAME: " "$WORK/err" >&2 || fail "the game reported a fault"

# The man page lists the closing texts; a run without a kill has the result 0.
sed -n '/^\.SH OUTPUT/,/^\.SH /p' "$MAN_PAGE" | sed -n '/^\.RS/,/^\.RE/p' | grep -v '^\.' |
    sed 's/\\fIresult\\fP/0/' >"$WORK/expected"
[ -s "$WORK/expected" ] || fail "no closing texts in the man page"
sed 's/ *$//' "$WORK/out" | diff "$WORK/expected" - >&2 ||
    fail "the closing texts are not the man page's"

# The game reads the installed files, not those of the folder it was called from.
rm "$TREE/share/$NAME/fx.dat"
start_game "$DATA"
wait_exit 10
[ "$GAME_STATUS" -eq 1 ] || fail "installed fx.dat missing: exit status $GAME_STATUS"
grep -qx "$NAME: fx.dat: file is missing" "$WORK/err" ||
    fail "installed fx.dat missing: $(cat "$WORK/err")"
note "passed"
