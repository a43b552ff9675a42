#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian package, as `make deb` builds it: lintian's findings, the package's files
# against the games layout, and the game installed from it by dpkg into a root of its own
# (not the machine's), started through /usr/games/kill-plovek-bug from another folder; then
# dpkg -r takes back every file. Skipped (77) where the package tools are not installed;
# make test installs them. About 30 s on 15 cores and 70 s on two, most of it the build.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

ROOT=$(realpath "$(dirname "$0")/../..")
NAME=kill-plovek-bug

for tool in dpkg-buildpackage dpkg-deb dh lintian fakeroot; do
    if ! command -v "$tool" >/dev/null; then
        note "skipped: no $tool (scripts/install-deps.sh deb installs the package tools)"
        exit 77
    fi
done

"$ROOT/scripts/build-deb.sh" "$WORK/deb" >"$WORK/build-deb.log" 2>&1 ||
    fail "make deb: $(tail -n 30 "$WORK/build-deb.log")"
version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
deb="$WORK/deb/${NAME}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/deb")"

# No error, no warning; the one override, which a first upload needs, is the one used.
lintian --show-overrides "$WORK/deb/"*.changes 2>/dev/null | grep -v '^N:' >"$WORK/lintian"
[ "$(cat "$WORK/lintian")" = "O: $NAME: initial-upload-closes-no-bugs [usr/share/doc/$NAME/changelog.Debian.gz:1]" ] ||
    fail "lintian says: $(cat "$WORK/lintian")"

# Every file of the package, and nothing else.
{
    echo "/usr/games/$NAME"
    echo "/usr/libexec/$NAME/$NAME"
    for f in logo.pcx back.pcx target.dat enemy.dat disp.dat fx.dat \
        reload.wav fire.wav dead.wav fall.wav; do
        echo "/usr/share/games/$NAME/$f"
    done
    echo "/usr/share/applications/$NAME.desktop"
    for size in 16 22 24 32 48 64 128 256; do
        echo "/usr/share/icons/hicolor/${size}x$size/apps/$NAME.png"
    done
    echo "/usr/share/man/man6/$NAME.6.gz"
    echo "/usr/share/metainfo/org.kill_plovek_bug.KillPlovekBug.metainfo.xml"
    echo "/usr/share/doc/$NAME/copyright"
    echo "/usr/share/doc/$NAME/changelog.Debian.gz"
    echo "/usr/share/lintian/overrides/$NAME"
} | sort >"$WORK/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||' | sort >"$WORK/files"
diff "$WORK/expected" "$WORK/files" >&2 || fail "the package's files are not the layout's"

# Installed by dpkg into a root of its own; the libraries it depends on are the machine's.
R="$WORK/root"
mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates"
touch "$R/var/lib/dpkg/status"
dpkg --root="$R" --force-not-root --force-depends -i "$deb" >"$WORK/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(cat "$WORK/dpkg.log")"

GAME="$R/usr/games/$NAME"
mkdir "$WORK/elsewhere"
start_game "$WORK/elsewhere"
logo_then_play
move 320 240
click 1
quit_by_escape "from the package"
sed 's/ *$//' "$WORK/out" >"$WORK/texts"
grep -qx 'Your Best Score : [0-9]*' "$WORK/texts" || fail "no best score: $(cat "$WORK/out")"
grep -qx 'Kill Plovek Bug. ver 0.0002 beta :)' "$WORK/texts" || fail "no title line: $(cat "$WORK/out")"

dpkg --root="$R" --force-not-root -r "$NAME" >"$WORK/dpkg.log" 2>&1 ||
    fail "dpkg -r: $(cat "$WORK/dpkg.log")"
left=$(cd "$R" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] && [ ! -e "$R/usr" ] || fail "dpkg -r left: $left $(ls "$R")"
note "passed"
