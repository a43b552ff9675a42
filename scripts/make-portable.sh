#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make portable: kill-plovek-bug-<version>-linux-x86_64.tar.gz, one folder that plays on any
# Linux distribution with glibc 2.31 or newer. Built from make dist's tarball of the committed
# tree inside a clean Debian 11 chroot (Debian's packages, made once by mmdebstrap and kept in
# the cache), so that nothing of this machine's newer libraries leaks in; the chroot's own
# script (portable-build.sh) builds and packs it, the same bytes on every run. Before the
# tarball takes its name, its ELF files are checked (portable-test.sh --elf).
#   scripts/make-portable.sh [OUTDIR]   (default: build-portable/); prints the tarball's path
# Needs root (the chroot) and mmdebstrap (scripts/install-deps.sh portable).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-portable}")
name=kill-plovek-bug
suite=bullseye
mirror=http://deb.debian.org/debian
# What the build needs: the compiler and cmake of the buildd variant, and the game's
# libraries' headers.
packages=cmake,pkg-config,liballegro4-dev,libx11-dev,libxxf86vm-dev,libpng-dev,libasound2-dev

[ "$(id -u)" -eq 0 ] || {
    echo "make-portable: builds in a chroot, so it runs as root (sudo make portable)" >&2
    exit 1
}
command -v mmdebstrap >/dev/null || {
    echo "make-portable: needs mmdebstrap (scripts/install-deps.sh portable)" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kpb-portable.XXXXXX")
trap 'rm -rf "$work"' EXIT

source_tarball=$("$root/scripts/make-dist.sh" "$work/dist")
version=$(basename "$source_tarball" .tar.gz)
version=${version#"$name-"}
epoch=$(git -C "$root" log -1 --format=%ct HEAD)
portable=$name-$version-linux-x86_64.tar.gz

# The chroot, made once and kept; a new one takes its name only when whole, so a build cut
# short never leaves half a chroot for the next. Its name holds the packages it was made with.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kill-plovek-bug/chroots
chroot_tar=$cache/$suite-amd64-portable-$(echo "$packages" | sha256sum | cut -c1-8).tar
if [ ! -f "$chroot_tar" ]; then
    mkdir -p "$cache"
    # mmdebstrap knows the format by the name's ending.
    part=${chroot_tar%.tar}.part-$$.tar
    echo "make-portable: making the Debian 11 build chroot $chroot_tar" >&2
    mmdebstrap --quiet --variant=buildd --aptopt='Acquire::Check-Valid-Until "false"' --include="$packages" "$suite" "$part" \
        "$mirror" >&2 || {
        rm -rf "$part"
        exit 1
    }
    mv "$part" "$chroot_tar"
fi

chroot_dir=$work/root
mkdir "$chroot_dir"
tar -C "$chroot_dir" -xf "$chroot_tar"
mkdir -p "$chroot_dir/build"
cp "$source_tarball" "$chroot_dir/build/"
tar -xzf "$source_tarball" -C "$chroot_dir/build" --strip-components=2 \
    "$name-$version/scripts/portable-build.sh"
# Its own namespaces: /proc mounted for the build alone, no network, nothing left mounted.
unshare --mount --pid --net --ipc --uts --fork --kill-child --propagation private \
    /bin/sh -c 'mount -t proc proc "$1/proc" && shift && exec chroot "$@"' sh "$chroot_dir" \
    "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    TZ=UTC SOURCE_DATE_EPOCH="$epoch" /bin/sh /build/portable-build.sh \
    "/build/$(basename "$source_tarball")" "$version" "/build/out/$portable" >&2

"$root/scripts/portable-test.sh" --elf "$chroot_dir/build/out/$portable" >&2
mkdir -p "$out"
tarball="$out/$portable"
cp "$chroot_dir/build/out/$portable" "$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
