#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable release where players run it. First its ELF files: none may need a GLIBC_
# symbol version above 2.31 or a shared library outside the tarball but those every desktop
# has (and the program interpreter itself), and the game finds the bundled ones through its own
# run path. Then, for each Debian release named (default: 11 and sid), a fresh minimal chroot
# of that release holding only those libraries, Xvfb and xdotool (no Allegro): the tarball is
# unpacked as a player would into a folder with a space in its name, installed into the menu
# and taken out again, and played through a link to its launcher from another folder, as a
# user who is not root (the library reads its modules' folder only then), with standard output
# not a terminal and a stand-in notify-send, as a menu starts it: the title shown, Enter, then
# Escape; exit status 0, the closing texts, the notification (with no loader variable in its
# environment), the libraries the running game mapped, and nothing written outside the folder.
#   scripts/portable-test.sh [--elf] [TARBALL] [SUITE...]
# Without a tarball it builds one first (scripts/make-portable.sh). --elf checks the ELF files only (make portable runs that). Exits 77 when the chroots cannot be
# made here (not root, or no mmdebstrap). The chroots are made once by mmdebstrap and kept in
# the cache, each taken afresh from its tarball for every run.
set -euo pipefail

elf_only=
if [ "${1:-}" = --elf ]; then
    elf_only=1
    shift
fi
case ${1:-} in
*.tar.gz)
    tarball=$(realpath "$1")
    shift
    ;;
-*)
    echo "usage: portable-test.sh [--elf] [TARBALL] [SUITE...]" >&2
    exit 2
    ;;
*) tarball=$("$(dirname "$0")/make-portable.sh") || exit 1 ;;
esac
[ -f "$tarball" ] || {
    echo "portable-test: no tarball $tarball" >&2
    exit 2
}
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bullseye sid)

name=kill-plovek-bug
top=$(basename "$tarball" .tar.gz)
version=${top#"$name-"}
version=${version%-linux-x86_64}
mirror=http://deb.debian.org/debian
# The libraries a desktop has, and the program interpreter every x86-64 glibc system has at the
# path the ABI fixes (the statically linked C++ runtime's thread-local storage calls into it).
system_libraries="libc.so.6 libm.so.6 libpthread.so.0 libdl.so.2 librt.so.1 libX11.so.6 \
libXext.so.6 libXcursor.so.1 libXpm.so.4 libXxf86vm.so.1 libasound.so.2"
interpreter=/lib64/ld-linux-x86-64.so.2
glibc_limit=2.31
# Deadlines of the waits, generous for a loaded two-core machine; each names what it waited for.
WAIT_SECONDS=60

work=$(mktemp -d "${TMPDIR:-/tmp}/kpb-portable-test.XXXXXX")
cleanup() {
    if [ -n "${session_pid:-}" ]; then
        kill "$session_pid" 2>/dev/null || true
        wait "$session_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

ms() {
    echo $((${EPOCHREALTIME/./} / 1000))
}

# wait_for what seconds command...: the command every 50 ms until it succeeds.
wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$(($(ms) + seconds * 1000))
    until "$@"; do
        [ "$(ms)" -lt "$deadline" ] || fail "waited $seconds s for $what"
        sleep 0.05
    done
}

is_elf() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

# check_elf folder: one line per ELF file, its highest GLIBC_ version and its NEEDED list;
# fails on a version above the limit, a library from elsewhere, or a run path out of the folder.
check_elf() {
    local folder=$1 file bundled needed lib highest paths found=0
    bundled=$(find "$folder" -type f -name '*.so*' -exec readelf -d {} + 2>/dev/null |
        sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    while IFS= read -r file; do
        is_elf "$file" || continue
        found=$((found + 1))
        needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
        highest=$(objdump -T "$file" | grep -o 'GLIBC_[0-9][0-9.]*' | sort -uV | tail -1 || true)
        echo "${file#"$folder/"}: ${highest:-no GLIBC_ version}; NEEDED: ${needed% }"
        if [ -n "$highest" ] &&
            [ "$(printf '%s\n' "$glibc_limit" "${highest#GLIBC_}" | sort -V | tail -1)" != "$glibc_limit" ]; then
            fail "${file#"$folder/"} needs $highest, above GLIBC_$glibc_limit"
        fi
        for lib in $needed; do
            case " $system_libraries $bundled " in
            *" $lib "*) ;;
            *)
                [ "$lib" = "$(basename "$interpreter")" ] &&
                    readelf -l "$file" | grep -qF "[Requesting program interpreter: $interpreter]" ||
                    fail "${file#"$folder/"} needs $lib, which is neither bundled nor every desktop's"
                ;;
            esac
        done
        if objdump -T "$file" | grep -qE '\((GLIBCXX|CXXABI|GCC)_'; then
            fail "${file#"$folder/"} takes the C++ runtime from the system"
        fi
        paths=$(readelf -d "$file" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
        case $paths in
        '' | '$ORIGIN'*) ;;
        *) fail "${file#"$folder/"} has the run path $paths, out of the folder" ;;
        esac
    done < <(find "$folder" -type f | sort)
    [ "$found" -ge 3 ] || fail "only $found ELF files in the tarball"
    paths=$(readelf -d "$folder/bin/$name" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
    [ "$paths" = '$ORIGIN/../lib' ] || fail "the game's run path is '$paths', not \$ORIGIN/../lib"
}

mkdir "$work/unpacked"
tar -C "$work/unpacked" -xzf "$tarball"
[ "$(ls "$work/unpacked")" = "$top" ] || fail "the tarball's top folder is not $top alone"
echo "-- ELF files of $(basename "$tarball"):"
check_elf "$work/unpacked/$top"
[ -z "$elf_only" ] || exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null || ! command -v unshare >/dev/null; then
    echo "SKIP: the chroots need root, mmdebstrap and unshare (scripts/install-deps.sh portable)"
    exit 77
fi
for tool in convert compare desktop-file-validate; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed (scripts/install-deps.sh portable)"
        exit 77
    }
done

# The packages of a suite: those libraries (ALSA's renamed for 64-bit time from trixie on),
# the X server and the key presser.
suite_packages() {
    local alsa=libasound2t64
    case $1 in bullseye | bookworm) alsa=libasound2 ;; esac
    echo "xvfb,xdotool,libx11-6,libxext6,libxcursor1,libxpm4,libxxf86vm1,$alsa"
}

# chroot_tarball suite: made once, named by its packages, taking its name only when whole.
chroot_tarball() {
    local packages cache file part
    packages=$(suite_packages "$1")
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/$name/chroots
    file=$cache/$1-amd64-portable-test-$(echo "$packages" | sha256sum | cut -c1-8).tar
    if [ ! -f "$file" ]; then
        mkdir -p "$cache"
        part=${file%.tar}.part-$$.tar
        mmdebstrap --quiet --variant=essential --include="$packages" \
            --aptopt='Acquire::Check-Valid-Until "false"' "$1" "$part" "$mirror" >&2 || {
            rm -rf "$part"
            fail "mmdebstrap could not make the $1 chroot"
        }
        mv "$part" "$file"
    fi
    echo "$file"
}

# What runs inside the chroot, as root in namespaces of its own (no network; its X server,
# display :7, seen by nobody else): the menu install, then the game played by the player.
write_session() {
    cat >"$1" <<'SESSION'
#!/bin/sh
set -u
folder=$1
out=/out
player() {
    setpriv --reuid=1000 --regid=1000 --clear-groups env -i HOME=/home/player \
        PATH=/usr/local/bin:/usr/bin:/bin "$@"
}

player "$folder/kill-plovek-bug" --install >$out/install.out 2>$out/install.err
echo $? >$out/install.status
find /home/player/.local -type f | sort >$out/installed
cp /home/player/.local/share/applications/kill-plovek-bug.desktop $out/ 2>/dev/null
player XDG_DATA_HOME=/home/player/xdg "$folder/kill-plovek-bug" --install >/dev/null 2>&1
find /home/player/xdg -type f | sort >$out/installed-xdg
player XDG_DATA_HOME=/home/player/xdg "$folder/kill-plovek-bug" --uninstall >/dev/null 2>&1
player "$folder/kill-plovek-bug" --uninstall >$out/uninstall.out 2>$out/uninstall.err
echo $? >$out/uninstall.status
find /home/player/.local /home/player/xdg -type f | sort >$out/left

mkdir -p /fb
Xvfb :7 -screen 0 640x480x24 -nolisten tcp -fbdir /fb >$out/xvfb.log 2>&1 &
tries=0
until [ -S /tmp/.X11-unix/X7 ]; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { echo "the X server never started" >$out/error; exit 1; }
    sleep 0.1
done
touch $out/before-play
# As a menu starts it: standard output a file, a session bus named.
cd /home/player/elsewhere
player DISPLAY=:7 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent /home/player/bin/kpb \
    >$out/stdout 2>$out/stderr &
launcher=$!
echo $launcher >$out/launcher.pid
# The host looks at the screen; once it has seen the title it says so.
tries=0
while [ ! -e $out/title-seen ]; do
    tries=$((tries + 1))
    [ $tries -lt 1200 ] && kill -0 $launcher 2>/dev/null || break
    sleep 0.05
done
for pid in $(ls /proc | grep '^[0-9]*$'); do
    [ "$(readlink /proc/$pid/exe 2>/dev/null)" = "$folder/bin/kill-plovek-bug" ] &&
        cp /proc/$pid/maps $out/maps 2>/dev/null && break
done
# Enter leaves the title, Escape ends the run: each held for a few frames, in turn until the
# game has ended (Enter does nothing in play, Escape nothing on the title).
export DISPLAY=:7
tries=0
while kill -0 $launcher 2>/dev/null && [ $tries -lt 150 ]; do
    tries=$((tries + 1))
    xdotool keydown Return; sleep 0.2; xdotool keyup Return
    kill -0 $launcher 2>/dev/null || break
    xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
done
wait $launcher
echo $? >$out/status
# The stand-in notify-send runs in the background of the launcher's end.
tries=0
while [ ! -s /home/player/notified ] && [ $tries -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.05
done
find /home/player /tmp -newer $out/before-play -type f ! -name notified ! -name notify-env \
    ! -name '.X7-lock' | sort >$out/written
SESSION
}

# The screen shows the title: the framebuffer all but equal to the title picture.
title_shown() {
    local fb=$1/fb/Xvfb_screen0 differing
    [ -s "$fb" ] || return 1
    differing=$(compare -metric AE -fuzz 10% "xwd:$fb" "$2" null: 2>&1 | sed 's/[^0-9.e+].*//' || true)
    [ -n "$differing" ] && awk -v d="$differing" 'BEGIN { exit !(d < 640 * 480 / 50) }'
}

play_in() {
    local suite=$1 root=$work/$1 folder game_folder
    echo "-- Debian $suite: a fresh chroot without Allegro"
    mkdir "$root"
    tar -C "$root" -xf "$(chroot_tarball "$suite")"
    [ -z "$(find "$root" -name 'liballeg*' -print -quit)" ] || fail "$suite: the chroot has Allegro"
    mkdir -p "$root/out" "$root/home/player/My Games" "$root/home/player/bin" \
        "$root/home/player/elsewhere"
    folder="/home/player/My Games/$top"
    tar -C "$root/home/player/My Games" -xzf "$tarball"
    ln -s "../My Games/$top/$name" "$root/home/player/bin/kpb"
    chown -R 1000:1000 "$root/home/player"
    mkdir -p "$root/usr/local/bin"
    # A stand-in for the desktop's notify-send: its arguments, then its environment.
    printf '%s\n' '#!/bin/sh' 'printf "%s|" "$@" >>/home/player/notified' \
        'env >/home/player/notify-env' >"$root/usr/local/bin/notify-send"
    chmod 755 "$root/usr/local/bin/notify-send"
    (cd "$root$folder" && find . -type f -exec sha256sum {} + | sort) >"$work/$suite.before"
    write_session "$root/session.sh"

    unshare --mount --pid --net --ipc --uts --fork --kill-child --propagation private \
        /bin/sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" /bin/sh /session.sh "$2"' \
        sh "$root" "$folder" >"$work/$suite.session" 2>&1 &
    session_pid=$!
    title() {
        kill -0 "$session_pid" 2>/dev/null ||
            fail "$suite: the session ended before the title: $(cat "$work/$suite.session" "$root/out/stderr" "$root/out/error" 2>/dev/null)"
        title_shown "$root" "$root$folder/data/logo.pcx"
    }
    wait_for "$suite: the title on the screen" "$WAIT_SECONDS" title
    touch "$root/out/title-seen"
    session_over() { ! kill -0 "$session_pid" 2>/dev/null; }
    wait_for "$suite: the game's end after Enter and Escape" $((WAIT_SECONDS * 2)) session_over
    wait "$session_pid" || fail "$suite: the session failed: $(cat "$work/$suite.session" "$root/out/error" 2>/dev/null)"
    session_pid=

    check_install "$suite" "$root" "$folder"
    check_play "$suite" "$root" "$folder"
    (cd "$root$folder" && find . -type f -exec sha256sum {} + | sort) >"$work/$suite.after"
    cmp -s "$work/$suite.before" "$work/$suite.after" || fail "$suite: the folder changed in play"
    echo "-- Debian $suite: passed"
}

check_install() {
    local suite=$1 root=$2 folder=$3 share=/home/player/.local/share expected
    [ "$(cat "$root/out/install.status")" = 0 ] ||
        fail "$suite: --install failed: $(cat "$root/out/install.err")"
    expected=$( (echo "$share/applications/$name.desktop"
        cd "$root$folder/share" && find icons -type f | sed "s|^|$share/|") | sort)
    [ "$(cat "$root/out/installed")" = "$expected" ] ||
        fail "$suite: --install put $(cat "$root/out/installed"), not $expected"
    [ "$(sed 's|^/home/player/xdg/||' "$root/out/installed-xdg")" = \
        "$(echo "$expected" | sed "s|^$share/||")" ] ||
        fail "$suite: --install with XDG_DATA_HOME put $(cat "$root/out/installed-xdg")"
    grep -qxF "Exec=\"$folder/$name\"" "$root/out/$name.desktop" ||
        fail "$suite: the entry does not start this folder's launcher: $(grep Exec "$root/out/$name.desktop")"
    # Before 0.27 the validator predates the format's version 1.5 and refuses SingleMainWindow.
    grep -vx 'SingleMainWindow=true' "$root/out/$name.desktop" >"$work/entry-1.4.desktop"
    desktop-file-validate "$work/entry-1.4.desktop" || fail "$suite: the installed entry is not valid"
    [ "$(cat "$root/out/uninstall.status")" = 0 ] ||
        fail "$suite: --uninstall failed: $(cat "$root/out/uninstall.err")"
    [ ! -s "$root/out/left" ] || fail "$suite: --uninstall left $(cat "$root/out/left")"
}

check_play() {
    local suite=$1 root=$2 folder=$3 out=$2/out status lib
    status=$(cat "$out/status" 2>/dev/null)
    [ "$status" = 0 ] || fail "$suite: exit status ${status:-none}: $(cat "$out/stderr")"
    grep -qx 'Your Best Score : [0-9]* *' <(head -1 "$out/stdout") ||
        fail "$suite: the closing texts start with '$(head -1 "$out/stdout")'"
    [ "$(sed -n 2p "$out/stdout")" = "Kill Plovek Bug. ver $version beta :) " ] ||
        fail "$suite: no version line in the closing texts: $(cat "$out/stdout")"
    if grep -v '^kill-plovek-bug: no sound device; playing without sound$' "$out/stderr" | grep -q .; then
        fail "$suite: the game said on standard error: $(cat "$out/stderr")"
    fi
    grep -q "|Your Best Score : " "$root/home/player/notified" 2>/dev/null ||
        fail "$suite: no notification of the best result"
    if grep -E '^LD_(LIBRARY_PATH|PRELOAD)=' "$root/home/player/notify-env"; then
        fail "$suite: a loader variable reached notify-send"
    fi
    [ -s "$out/maps" ] || fail "$suite: the game's mapped files were not read"
    for lib in "$folder/lib/liballeg.so.4.4" "$folder/lib/allegro/alleg-alsadigi.so"; do
        grep -qF " $lib" "$out/maps" || fail "$suite: the game did not map $lib"
    done
    if grep -E 'libstdc\+\+|libgcc_s' "$out/maps"; then
        fail "$suite: the game mapped the system's C++ runtime"
    fi
    [ ! -s "$out/written" ] || fail "$suite: play wrote $(cat "$out/written")"
}

for suite in "${suites[@]}"; do
    play_in "$suite"
done
echo "-- the portable release played on: ${suites[*]}"
