#!/bin/bash
# SPDX-License-Identifier: MIT
# The release tarball and the Debian packages, as `make dist` and `make deb` make them from
# the committed tree:
# - the tarball: the same bytes from two runs under different umasks, root's, with the last
#   commit's time, a gzip header without name or time, and no debian/;
# - the package built twice at once, in two folders under different umasks: make deb's
#   build, and one with nocheck (DEB_BUILD_OPTIONS and the build profile) on this machine as
#   it would be without the test-only build dependencies. The .deb files must be the same
#   bytes, and lintian must find nothing on either upload but the three overrides;
# - the source package: 3.0 (quilt), the tarball as its .orig.tar.gz;
# - the binary package: its files against the games layout; installed by dpkg into a root of
#   its own, started from another folder and played, then removed, every file with it;
# - autopkgtest on the .deb and the source package in the null testbed, which is this
#   machine: it installs the package here, so it runs as root only, and the package is
#   removed again afterwards.
# Skipped (77) where the package tools are not installed (make test installs them) or the
# tree is no git checkout. About 70 s on 15 cores and 140 s on two: the builds, then 27 s of
# autopkgtest.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

ROOT=$(realpath "$(dirname "$0")/../..")
NAME=kill-plovek-bug
# The test-only build dependencies, which debian/control marks <!nocheck>.
TEST_ONLY=$(sed -n 's/^[A-Za-z-]*: *//; s/^ *\([a-z0-9.+-]*\) <!nocheck>,*$/\1/p' "$ROOT/debian/control" | tr '\n' ' ')

for tool in dpkg-buildpackage dpkg-deb dh lintian fakeroot git; do
    if ! command -v "$tool" >/dev/null; then
        note "skipped: no $tool (scripts/install-deps.sh deb installs the package tools)"
        exit 77
    fi
done
if ! git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null; then
    note "skipped: $ROOT is no git checkout, and the packages are made of the committed tree"
    exit 77
fi
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
    note "uncommitted changes are in neither the tarball nor the packages"
[ -n "$TEST_ONLY" ] || fail "debian/control marks no build dependency <!nocheck>"

# The nocheck build, started first so that it runs beside make deb's: with the test-only
# build dependencies out of sight where a mount namespace can hide them. There the build
# dependencies are missing without the profile and complete with it.
nocheck_build() {
    umask 002
    export DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)"
    local build=("$ROOT/scripts/build-deb.sh" "$WORK/nocheck" -Pnocheck)
    "$(dirname "$0")/without_packages.sh" "$WORK/hidden" "$TEST_ONLY" bash -c '
        cd "$1" && shift
        if dpkg-checkbuilddeps >/dev/null 2>&1; then
            echo "the build dependencies are complete without the test-only packages"
            exit 4
        fi
        dpkg-checkbuilddeps -Pnocheck && exec "$@"' hidden "$ROOT" "${build[@]}"
    local status=$?
    if [ "$status" -eq 3 ]; then
        echo "-- no mount namespace with overlays here: built with the test-only packages installed"
        "${build[@]}"
    else
        return "$status"
    fi
}
nocheck_build >"$WORK/nocheck.log" 2>&1 &
nocheck_pid=$!

# The package names the project's home, bug tracker and code as the AppStream file does, and
# looks for releases at that home.
metainfo="$ROOT/dist/org.kill_plovek_bug.KillPlovekBug.metainfo.xml"
url() { sed -n "s|^ *<url type=\"$1\">\(.*\)</url>\$|\1|p" "$metainfo"; }
field() { sed -n "s|^$1: *||p" "$2"; }
home=$(url homepage)
[ -n "$home" ] && [ "$(field Homepage "$ROOT/debian/control")" = "$home" ] &&
    [ "$(field Bug-Database "$ROOT/debian/upstream/metadata")" = "$(url bugtracker)" ] &&
    [ "$(field Repository-Browse "$ROOT/debian/upstream/metadata")" = "$(url vcs-browser)" ] &&
    grep -q "^$home" "$ROOT/debian/watch" || fail "the package and the AppStream file name other places"
upstream=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
upstream=${upstream%-*}
release=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$release" = "$upstream" ] || fail "the AppStream file's newest release is $release, the package's $upstream"

# The tarball.
for mask in 022 077; do
    (umask $mask && "$ROOT/scripts/make-dist.sh" "$WORK/dist-$mask") >"$WORK/dist.log" 2>&1 ||
        fail "make dist: $(cat "$WORK/dist.log")"
done
tarball=$(ls "$WORK"/dist-022/$NAME-*.tar.gz)
cmp "$tarball" "$WORK/dist-077/$(basename "$tarball")" >&2 || fail "make dist gave other bytes"
commit_time=$(TZ=UTC git -C "$ROOT" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M' HEAD)
TZ=UTC tar -tvzf "$tarball" >"$WORK/listing"
awk -v t="$commit_time" '$2 != "0/0" || $4 " " $5 != t || $1 !~ /^([-d]rw.r-.r-.|lrwxrwxrwx)$/' \
    "$WORK/listing" >"$WORK/odd"
[ ! -s "$WORK/odd" ] || fail "tarball entries not root's, of $commit_time, 644 or 755: $(head -3 "$WORK/odd")"
# Within every folder the names in byte order, whatever order the file system lists them in.
LC_ALL=C awk '{ p = $6; sub(/\/$/, "", p); n = split(p, part, "/"); base = part[n]
                dir = substr(p, 1, length(p) - length(base))
                if (dir in last && !(last[dir] < base)) print p; last[dir] = base }' \
    "$WORK/listing" >"$WORK/unsorted"
[ ! -s "$WORK/unsorted" ] || fail "the tarball's names are not sorted: $(head -3 "$WORK/unsorted")"
! grep -q "^[^/]*/debian/" <(awk '{ print $6 }' "$WORK/listing") || fail "the tarball holds debian/"
# The gzip header: no name flag (byte 3, bit 3), a time of 0 (bytes 4 to 7).
[ "$(od -An -tx1 -j3 -N5 "$tarball" | tr -d ' ')" = 0000000000 ] ||
    fail "the tarball's gzip header holds a name or a time"

# make deb's build.
(umask 022 && "$ROOT/scripts/build-deb.sh" "$WORK/deb") >"$WORK/build-deb.log" 2>&1 ||
    fail "make deb: $(tail -n 30 "$WORK/build-deb.log")"
wait "$nocheck_pid" || fail "the nocheck build (exit $?): $(tail -n 30 "$WORK/nocheck.log")"
grep '^-- ' "$WORK/nocheck.log" || true
note "tarball and both builds: $SECONDS s"
version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="$WORK/deb/${NAME}_${version}_$arch.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/deb")"

# Warnings stay warnings in the package build (only Debian's own -Werror=format-security).
grep -q -- '-Wall -Wextra' "$WORK/deb/build.log" || fail "no compile line in the build's log"
! grep -qE -- '-Werror( |$)' "$WORK/deb/build.log" || fail "the package build has -Werror"

# The same bytes from both builds, the debugging symbols' package too.
for f in "$deb" "$WORK/deb/$NAME-dbgsym_${version}_$arch.deb"; do
    other="$WORK/nocheck/$(basename "$f")"
    cmp -s "$f" "$other" && continue
    diff <(dpkg-deb -I "$f"; dpkg-deb --fsys-tarfile "$f" | tar -tv) \
        <(dpkg-deb -I "$other"; dpkg-deb --fsys-tarfile "$other" | tar -tv) >&2
    fail "$(basename "$f") differs between the two builds (umask 022 and 002, nocheck)"
done

# Nothing from lintian on either upload but the overrides, each with its reason (the fuzzer's
# kept inputs read as long lines, once for each input it flags), and what is accepted on this
# release (scripts/lintian-accepted.txt: an older lintian's view of newer packaging).
"$ROOT/scripts/lintian-check.sh" --patterns host >"$WORK/accepted"
echo '^N:' >>"$WORK/accepted"
for build in deb nocheck; do
    grep -vEf "$WORK/accepted" "$WORK/$build/lintian.txt" |
        grep -v "^O: $NAME source: very-long-line-length-in-source-file [0-9]* > 512 \[tests/fuzz/corpus/[^]/]*\]$" |
        sort >"$WORK/lintian" || true
    printf '%s\n' "O: $NAME source: debian-watch-does-not-check-openpgp-signature [debian/watch]" \
        "O: $NAME: initial-upload-closes-no-bugs [usr/share/doc/$NAME/changelog.Debian.gz:1]" |
        sort | diff - "$WORK/lintian" >&2 || fail "lintian on the $build build says: $(cat "$WORK/$build/lintian.txt")"
done

# The source package: the tarball, and the packaging beside it.
dsc="$WORK/deb/${NAME}_$version.dsc"
grep -qx 'Format: 3.0 (quilt)' "$dsc" || fail "the source package's format: $(grep Format "$dsc")"
cmp "$tarball" "$WORK/deb/${NAME}_${version%-*}.orig.tar.gz" >&2 || fail "the .orig.tar.gz is not make dist's"
grep -q " ${NAME}_${version%-*}.orig.tar.gz$" "$dsc" || fail "the .dsc does not name the tarball"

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

# autopkgtest installs the package on the machine it tests: only as root, and only where no
# kill-plovek-bug of another build is installed, which it would replace. Two suites run side by
# side on one machine would install and purge the same package under each other: the check and
# the test hold a lock of the machine's (3), one suite after the other.
#
# Another install on the machine (apt, dpkg) holds the package manager's locks a while, and
# autopkgtest's own apt-get update and its check of dpkg's journal fail at once while it does:
# the test waits until none is held, and when autopkgtest still met one (it started in
# between) waits and runs it again, up to a deadline that names them.
PM_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)
PM_WAIT_SECONDS=1800
# pm_busy: true while another install runs, with what shows it in BUSY: a process holding one
# of the locks (as /proc/locks lists it, by the file's inode), or dpkg's journal not empty.
pm_busy() {
    local lock inode holder
    for lock in "${PM_LOCKS[@]}"; do
        [ -e "$lock" ] || continue
        inode=$(stat -c %i "$lock")
        holder=$(awk -v inode="$inode" '{ for (i = 2; i <= NF; i++) if ($i ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/) {
                     split($i, id, ":"); if (id[3] == inode) { print $(i - 1); exit } } }' /proc/locks)
        if [ -n "$holder" ]; then
            BUSY="$lock held by process $holder ($(cat "/proc/$holder/comm" 2>/dev/null || echo gone))"
            return 0
        fi
    done
    if [ -n "$(ls -A /var/lib/dpkg/updates 2>/dev/null)" ]; then
        BUSY="dpkg's journal /var/lib/dpkg/updates not empty"
        return 0
    fi
    return 1
}
# wait_for_package_manager: until no other install runs, or fails at the deadline naming what
# was still held.
wait_for_package_manager() {
    local noted=""
    while pm_busy; do
        [ "$SECONDS" -lt "$PM_DEADLINE" ] ||
            fail "waited $PM_WAIT_SECONDS s for the package manager's locks: $BUSY"
        [ -n "$noted" ] || note "autopkgtest waits for another install: $BUSY"
        noted=1
        sleep 1
    done
}
# The lines by which autopkgtest's log shows that another install got in its way.
PM_MET='/var/lib/dpkg/updates contains some files|Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock'
# show_autopkgtest_log: autopkgtest's own log, for a failure.
show_autopkgtest_log() {
    echo "-- autopkgtest's log ($WORK/autopkgtest.log):" >&2
    sed 's/^/   /' "$WORK/autopkgtest.log" >&2
}
installed() {
    dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q 'ok installed'
}

exec 3>/tmp/kill-plovek-bug-autopkgtest.lock
if ! command -v autopkgtest >/dev/null; then
    note "autopkgtest skipped: not installed (scripts/install-deps.sh deb installs it)"
elif [ "$(id -u)" -ne 0 ]; then
    note "autopkgtest skipped: its null testbed installs the package on this machine, which needs root"
elif ! flock -w 1800 3; then
    fail "waited 30 min for another suite's autopkgtest on this machine"
elif installed; then
    note "autopkgtest skipped: $NAME is installed on this machine, and the test would replace it"
else
    # apt waits for dpkg's lock itself, a while.
    printf 'DPkg::Lock::Timeout "600";\n' >"$WORK/apt.conf"
    PM_DEADLINE=$((SECONDS + PM_WAIT_SECONDS))
    while :; do
        wait_for_package_manager
        started=$SECONDS
        APT_CONFIG="$WORK/apt.conf" autopkgtest "$deb" "$dsc" -- null >"$WORK/autopkgtest.log" 2>&1
        status=$?
        note "autopkgtest: $((SECONDS - started)) s, exit $status"
        [ "$status" -ne 0 ] && ! installed && grep -Eq "$PM_MET" "$WORK/autopkgtest.log" &&
            [ "$SECONDS" -lt "$PM_DEADLINE" ] || break
        note "autopkgtest met another install: $(grep -Em1 "$PM_MET" "$WORK/autopkgtest.log"); again"
    done
    # Its result first: a failure is autopkgtest's, whatever the clean-up says after it.
    verdict=""
    [ "$status" -eq 0 ] || verdict="autopkgtest (exit $status)"
    for t in 'command1 *PASS (superficial)' 'smoke *PASS'; do
        grep -qx "$t" "$WORK/autopkgtest.log" || verdict=${verdict:-"autopkgtest: no '$t'"}
    done
    sed -n '/@@@ summary/,$p' "$WORK/autopkgtest.log" | grep -E ' (PASS|FAIL|SKIP)' |
        sed 's/^/-- autopkgtest: /'
    purged=""
    if installed; then
        APT_CONFIG="$WORK/apt.conf" apt-get -qq -y purge "$NAME" >"$WORK/purge.log" 2>&1 &&
            purged=1
    else
        purged=1
    fi
    if [ -n "$verdict" ]; then
        show_autopkgtest_log
        [ -n "$purged" ] || echo "-- and apt-get purge after it: $(cat "$WORK/purge.log")" >&2
        fail "$verdict"
    fi
    [ -n "$purged" ] || fail "apt-get purge after autopkgtest: $(cat "$WORK/purge.log")"
    ! installed || fail "$NAME is still installed after apt-get purge"
fi
exec 3>&-
note "passed"
