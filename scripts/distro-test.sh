#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make distro-test: the source package that a release would upload, built, checked and
# tested on every Debian release we support, each in a clean chroot of its own. The source
# package is make dist's tarball as the .orig.tar.gz with the committed debian/ beside it.
# For each release: a fresh root from a cached base (mmdebstrap, scripts/distro-lib.sh), its
# updates and the build dependencies from Debian's archive, then as a user, not root, the
# package build with its unit tests, that release's lintian -EvIL +pedantic, a second build in
# the same tree, and the autopkgtests (scripts/distro-build.sh). One line per release, then
# the verdict. The releases run side by side. Needs root and Debian's archive, nothing else.
#   scripts/distro-test.sh [OUTDIR [RELEASE-ARCH|portable...]]   (default: build-distro/, all)
# Each release's logs stay in OUTDIR/RELEASE-ARCH/logs/. KPB_DISTRO_KEEP=1 keeps its root.
#
# The portable release's test joins in where scripts/portable-test.sh exists: run bare beside
# the releases (it makes the portable tarball and plays it in chroots of its own), its last
# line of output printed after theirs as "portable:"; its failure fails the run, its skip (77)
# is printed as such. scripts/distro-lib.sh is there for it to share.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-distro}")
shift || true
targets=("$@")
name=kill-plovek-bug

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        exec sudo --preserve-env=XDG_CACHE_HOME,KPB_CHROOT_CACHE,KPB_CHROOT_MAX_DAYS,KPB_DISTRO_KEEP \
            "$0" "$out" "${targets[@]}"
    fi
    echo "distro-test: needs root, for mmdebstrap and chroot" >&2
    exit 1
fi
for tool in mmdebstrap dpkg-source unshare flock git; do
    command -v "$tool" >/dev/null || {
        echo "distro-test: no $tool (scripts/install-deps.sh distro installs it)" >&2
        exit 1
    }
done
case "$root/" in
"$out/"*)
    echo "distro-test: $out holds the source tree; give a folder of its own" >&2
    exit 1
    ;;
esac
# shellcheck source=distro-lib.sh
source "$root/scripts/distro-lib.sh"

release_number() {
    case "$1" in
    bullseye) echo 11 ;;
    bookworm) echo 12 ;;
    trixie) echo 13 ;;
    *) echo "$1" ;;
    esac
}

# The source package, made once from make dist's tarball.
mkdir -p "$out"
tarball=$("$root/scripts/make-dist.sh" "$out/dist")
upstream=${tarball##*/"$name"-}
upstream=${upstream%.tar.gz}
source_dir="$out/source"
rm -rf "$source_dir"
mkdir -p "$source_dir"
cp "$tarball" "$source_dir/${name}_$upstream.orig.tar.gz"
tar -C "$source_dir" -xzf "$tarball"
git -C "$root" archive --format=tar HEAD debian | tar -C "$source_dir/$name-$upstream" -xf -
(cd "$source_dir" && dpkg-source -b "$name-$upstream") >"$out/source.log" 2>&1 || {
    cat "$out/source.log" >&2
    echo "distro-test: dpkg-source -b failed" >&2
    exit 1
}
rm -rf "${source_dir:?}/$name-$upstream"

# The portable test runs with the whole set, or when named as the target "portable".
portable="$root/scripts/portable-test.sh"
if [ -x "$portable" ] && { [ ${#targets[@]} -eq 0 ] || [[ " ${targets[*]} " == *" portable "* ]]; }; then
    :
else
    portable=""
fi
releases=()
for target in "${targets[@]}"; do
    [ "$target" = portable ] || releases+=("$target")
done
[ ${#targets[@]} -gt 0 ] || releases=(bullseye-amd64 bookworm-amd64 trixie-amd64 sid-amd64 trixie-i386)

# The cores shared between the releases' builds.
jobs=$(($(nproc) / (${#releases[@]} > 0 ? ${#releases[@]} : 1)))
[ "$jobs" -ge 2 ] || jobs=2

value() { sed -n "s/^$1=//p" "$2" | tail -n 1; }

# One release: its line in DIR/line, its status in DIR/status.
test_release() {
    local target=$1 release=${1%-*} arch=${1##*-}
    local dir="$out/$target"
    local label="$release $arch"
    [ "$(release_number "$release")" = "$release" ] || label="$(release_number "$release") $label"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo 1 >"$dir/status"
    local base
    base=$(distro_tarball "$release" "$arch" 2>"$dir/chroot.err") || {
        echo "$label: FAILED making the chroot: $(tail -n 1 "$dir/chroot.err")" >"$dir/line"
        return
    }
    local r="$dir/root"
    distro_unpack "$base" "$r"
    mkdir -p "$r/home/builder/src"
    cp "$source_dir"/* "$r/home/builder/src/"
    install -m 755 "$root/scripts/distro-build.sh" "$r/usr/local/bin/distro-build.sh"
    distro_run "$r" -- chown -R builder: /home/builder/src
    distro_run "$r" -- /usr/local/bin/distro-build.sh "$jobs" >"$dir/run.log" 2>&1 || true
    rm -rf "$dir/logs"
    cp -r "$r/home/builder/logs" "$dir/logs" 2>/dev/null || mkdir -p "$dir/logs"
    local result="$dir/result"
    cp "$r/home/builder/result" "$result" 2>/dev/null || : >"$result"
    [ -n "${KPB_DISTRO_KEEP:-}" ] || rm -rf "$r"

    local failed
    failed=$(value failed "$result")
    if [ "$(value 'done' "$result")" != yes ]; then
        echo "$label: FAILED at ${failed:-the start}: see $dir/logs/ and $dir/run.log" >"$dir/line"
        return
    fi
    local problems=() lintian="$dir/logs/lintian.txt" left=""
    [ "$(value lintian_status "$result")" = 0 ] || problems+=("lintian itself failed")
    # Every finding but the notes and the applied overrides must be one accepted on the
    # release, with its reason (scripts/lintian-accepted.txt).
    if ! left=$("$root/scripts/lintian-check.sh" "$release" "$lintian"); then
        problems+=("lintian: $(sed 's/^\(.\): [^ ]*\( source\)\{0,1\}: \([^ ]*\).*/\1 \3/' <<<"$left" | sort -u | tr '\n' ' ')")
    fi
    count() { grep -c "^$1: " "$lintian" || true; }
    local lintian_line
    lintian_line="lintian $(value lintian_version "$result"): $(count E) E, $(count W) W, $(count I) I, $(count P) P, $(count X) X, $(count O) overridden"
    local accepted
    accepted=$(grep -vE '^[NO]: ' "$lintian" | sed 's/^.: [^ ]*\( source\)\{0,1\}: \([^ ]*\).*/\2/' | sort -u | tr '\n' ' ')
    [ -z "$accepted" ] || [ -n "$left" ] || lintian_line+=" (accepted: ${accepted% })"
    local tests tests2
    tests=$(value tests "$result")
    tests2=$(value tests2 "$result")
    [ "$tests2" = "$tests" ] || problems+=("the second build ran $tests2 tests, the first $tests")
    [ "$(value autopkgtest_status "$result")" = 0 ] ||
        problems+=("autopkgtest exit $(value autopkgtest_status "$result")")
    local verdict=ok
    [ ${#problems[@]} -eq 0 ] || verdict="FAILED: $(
        IFS=';'
        echo "${problems[*]}"
    )"
    echo "$label: $verdict; g++ $(value gcc_version "$result"), cmake $(value cmake_version "$result"); $tests unit tests; $lintian_line; autopkgtest $(value autopkgtest "$result") pass; second build ok; needs glibc $(value glibc "$result")" >"$dir/line"
    [ ${#problems[@]} -eq 0 ] || return

    echo 0 >"$dir/status"
}

# The portable tarball's test: its line in OUTDIR/portable/line, its status beside it.
test_portable() {
    local dir="$out/portable"
    rm -rf "$dir"
    mkdir -p "$dir"
    local status=0
    "$portable" >"$dir/log" 2>&1 || status=$?
    case "$status" in
    0) echo "portable: $(tail -n 1 "$dir/log")" >"$dir/line" ;;
    77) echo "portable: skipped: $(tail -n 1 "$dir/log")" >"$dir/line" ;;
    *) echo "portable: FAILED: $(tail -n 1 "$dir/log"); see $dir/log" >"$dir/line" ;;
    esac
    case "$status" in
    0 | 77) echo 0 >"$dir/status" ;;
    *) echo 1 >"$dir/status" ;;
    esac
}

pids=()
for target in "${releases[@]}"; do
    test_release "$target" &
    pids+=($!)
done
if [ -n "$portable" ]; then
    test_portable &
    pids+=($!)
fi
for pid in "${pids[@]}"; do
    wait "$pid" || true
done

status=0
for target in "${releases[@]}" ${portable:+portable}; do
    cat "$out/$target/line" 2>/dev/null || echo "$target: FAILED: no result"
    [ "$(cat "$out/$target/status" 2>/dev/null)" = 0 ] || status=1
done
if [ "$status" -eq 0 ]; then
    passed=("${releases[@]}")
    [ -z "$portable" ] || passed+=("the portable release")
    echo "distro-test: passed: $(
        IFS=,
        echo "${passed[*]}" | sed 's/,/, /g'
    )"
else
    echo "distro-test: FAILED; each release's logs are in $out/RELEASE-ARCH/logs/" >&2
fi
exit "$status"
