#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed game: `make install` into a staging folder (DESTDIR) under another prefix,
# so the tree runs from a place it was not installed for; the launcher, called from / and
# through a link, starts the game in its data folder. Also the stripped program, the desktop
# entry, icons, AppStream file and man page, the closing texts against the man page's account
# of them, `make uninstall`, and the menu's command for a prefix that is not on the PATH.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

BUILD_DIR=$(dirname "$GAME")
ROOT=$(realpath "$(dirname "$0")/../..")
MAN_PAGE="$ROOT/dist/kill-plovek-bug.6"
STAGE="$WORK/stage"
PREFIX=/opt/kpb
TREE="$STAGE$PREFIX"
NAME=kill-plovek-bug
APP_ID=org.kill_plovek_bug.KillPlovekBug
ICON_SIZES="16 22 24 32 48 64 128 256"

# make install records what it put where in the build folder, which make uninstall reads:
# the build's own record of a real installation is put back afterwards.
MANIFEST="$BUILD_DIR/install_manifest.txt"
[ ! -e "$MANIFEST" ] || cp -p "$MANIFEST" "$WORK/manifest.saved"
restore_manifest() {
    if [ -e "$WORK/manifest.saved" ]; then
        cp -p "$WORK/manifest.saved" "$MANIFEST"
    else
        rm -f "$MANIFEST"
    fi
    cleanup
}
trap restore_manifest EXIT

# make_goal goal VAR=value...: the project's Makefile on this test's build as it stands
# (-o build: no configuring or building), quietly, outside the jobs of a make running the tests.
make_goal() {
    env -u MAKEFLAGS -u MAKELEVEL make -s -o build -C "$ROOT" "$@" BUILD="$BUILD_DIR" \
        >"$WORK/make.log" 2>&1 || fail "make $*: $(cat "$WORK/make.log")"
}

# validate_entry entry: desktop-file-validate finds nothing, Debian 12's 0.26 included.
validate_entry() {
    grep -qx 'X-GNOME-SingleWindow=true' "$1" || fail "the desktop entry lacks X-GNOME-SingleWindow=true"
    desktop-file-validate "$1" >&2 || fail "the desktop entry $1 does not validate"
}

# Files of other programs that share the install's folders; make uninstall leaves them.
mkdir -p "$TREE/bin" "$TREE/share/applications"
echo other >"$TREE/bin/other-game"
echo other >"$TREE/share/applications/other-game.desktop"

make_goal install PREFIX="$PREFIX" DESTDIR="$STAGE"

for f in bin/$NAME libexec/$NAME/$NAME; do
    [ -x "$TREE/$f" ] || fail "$f is not installed as a program"
done
program="$TREE/libexec/$NAME/$NAME"
sections=$(readelf -S --wide "$program") && grep -q '\.text' <<<"$sections" ||
    fail "readelf cannot read the installed program"
! grep -E '\.symtab|\.debug_' <<<"$sections" >&2 || fail "the installed program is not stripped"
for f in logo.pcx back.pcx target.dat enemy.dat disp.dat fx.dat \
    reload.wav fire.wav dead.wav fall.wav; do
    cmp -s "$DATA/$f" "$TREE/share/$NAME/$f" || fail "share/$NAME/$f is not the built $f"
done

entry="$TREE/share/applications/$NAME.desktop"
validate_entry "$entry"
grep -qx 'Categories=Game;ActionGame;' "$entry" || fail "the desktop entry's categories"
# The window's class, which the desktop matches to the entry while the game runs.
grep -qx 'StartupWMClass=Kill-plovek-bug' "$entry" || fail "the desktop entry's window class"
grep -qx "Exec=$PREFIX/bin/$NAME" "$entry" || fail "the desktop entry does not start the launcher"
grep -qx "Icon=$NAME" "$entry" || fail "the desktop entry names another icon"
for size in $ICON_SIZES; do
    icon="$TREE/share/icons/hicolor/${size}x${size}/apps/$NAME.png"
    [ "$(identify -format '%wx%h %m' "$icon" 2>&1)" = "${size}x$size PNG" ] ||
        fail "the ${size}x$size icon is not a PNG of that size"
done
metainfo="$TREE/share/metainfo/$APP_ID.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
    fail "the AppStream file does not validate: $(cat "$WORK/appstream.log")"
# Nothing but the capitals of the id, which stays as software centres know it; appstreamcli
# before 1.0 does not know AppStream 1.0's developer tag yet.
expected="P cid-contains-uppercase-letter"
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" lt 1.0; then
    expected+=$'\nI unknown-tag developer'
fi
found=$(sed -n 's/^\([EWIP]\): [^ ]*: \(.*\)$/\1 \2/p' "$WORK/appstream.log")
[ "$found" = "$expected" ] || fail "appstreamcli validate --pedantic: $(cat "$WORK/appstream.log")"
grep -q ">$NAME.desktop</launchable>" "$metainfo" || fail "the AppStream file names another entry"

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
logo_then_play
quit_by_escape "through a link"

# The man page lists the closing texts; a run without a kill has the result 0.
sed -n '/^\.SH OUTPUT/,/^\.SH /p' "$MAN_PAGE" | sed -n '/^\.RS/,/^\.RE/p' | grep -v '^\.' |
    sed 's/\\fIresult\\fP/0/' >"$WORK/expected"
[ -s "$WORK/expected" ] || fail "no closing texts in the man page"
sed 's/ *$//' "$WORK/out" | diff "$WORK/expected" - >&2 ||
    fail "the closing texts are not the man page's"

# The game reads the installed files, not those of the folder it was called from.
rm "$TREE/share/$NAME/fx.dat"
start_game "$DATA"
wait_exit "$WAIT_SECONDS"
[ "$GAME_STATUS" -eq 1 ] || fail "installed fx.dat missing: exit status $GAME_STATUS"
grep -qx "$NAME: fx.dat: file is missing" "$WORK/err" ||
    fail "installed fx.dat missing: $(cat "$WORK/err")"

# make uninstall takes back every file and link it put there, the missing fx.dat aside, and
# the game's own folders; the other programs' files stay.
make_goal uninstall DESTDIR="$STAGE"
left=$(cd "$STAGE" && find . ! -type d | sort | tr '\n' ' ')
[ "$left" = "./opt/kpb/bin/other-game ./opt/kpb/share/applications/other-game.desktop " ] ||
    fail "make uninstall left: $left"
for d in libexec/$NAME share/$NAME; do
    [ ! -e "$TREE/$d" ] || fail "make uninstall left the folder $d"
done

# The menu's command, for a prefix with a space in it and not on the PATH, started as a
# desktop would: the Exec line split by its quoting, from the home folder.
MENU_PREFIX="$WORK/menu prefix"
make_goal install PREFIX="$MENU_PREFIX"
entry="$MENU_PREFIX/share/applications/$NAME.desktop"
validate_entry "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
eval "set -- $exec_line"
[ $# -eq 1 ] && [ "$1" = "$MENU_PREFIX/bin/$NAME" ] || fail "the menu's command is: $exec_line"
GAME=$1
mkdir "$WORK/home"
start_game "$WORK/home"
logo_then_play
quit_by_escape "from the menu"
grep -q '^Your Best Score : 0' "$WORK/out" || fail "from the menu: no closing texts"
make_goal uninstall
left=$(find "$MENU_PREFIX" ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
note "passed"
