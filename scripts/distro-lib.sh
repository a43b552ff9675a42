# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Clean Debian chroots for make distro-test, sourced by scripts/distro-test.sh and by
# scripts/portable-test.sh where that exists. Needs root (mmdebstrap's root mode, chroot).
#   distro_tarball RELEASE ARCH       prints the cached base tarball, made first if missing
#   distro_unpack TARBALL DIR         a fresh root of it in DIR, with the host's resolv.conf
#   distro_run DIR [USER] -- CMD...   CMD in that root, as USER (default root), with /proc and
#                                     /dev of its own mount and PID namespace: nothing is left
#                                     mounted or running when it ends
# A base is the release's buildd set (build-essential, apt) and a user "builder", with its
# lintian and autopkgtest downloaded, not installed: the package is built without them, so
# that nothing they bring hides a missing build dependency. What the build needs on top
# comes from the archive each run.

DISTRO_CACHE=${KPB_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kill-plovek-bug/chroots}
# Bumped when what a base holds changes, so that older bases are made again.
DISTRO_RECIPE=2
# A base older than this is made again: each run upgrades it, and that grows with its age.
DISTRO_MAX_DAYS=${KPB_CHROOT_MAX_DAYS:-7}
DISTRO_MIRROR=http://deb.debian.org/debian
DISTRO_SECURITY=http://deb.debian.org/debian-security

distro_sources() {
    local release=$1
    if [ "$release" = sid ] || [ "$release" = unstable ]; then
        echo "deb $DISTRO_MIRROR $release main"
    else
        echo "deb $DISTRO_MIRROR $release main"
        echo "deb $DISTRO_MIRROR $release-updates main"
        echo "deb $DISTRO_SECURITY $release-security main"
    fi
}

distro_tarball() {
    local release=$1 arch=$2
    local tarball="$DISTRO_CACHE/$release-$arch-r$DISTRO_RECIPE.tar"
    mkdir -p "$DISTRO_CACHE"
    (
        # One maker per base; a second run waits for the first one's tarball.
        flock 9
        if [ -s "$tarball" ] && [ -z "$(find "$tarball" -mtime +"$DISTRO_MAX_DAYS")" ]; then
            exit 0
        fi
        local part="$tarball.part.$$" sources=()
        local line
        while IFS= read -r line; do
            sources+=("$line")
        done < <(distro_sources "$release")
        rm -f "$part"
        # Made aside and renamed: an interrupted run leaves no half base behind. A mirror's
        # Release file of sid may be past its Valid-Until date and still be what we build on.
        mmdebstrap --quiet --variant=buildd --architectures="$arch" --format=tar \
            --aptopt='Acquire::Check-Valid-Until "false"' \
            --skip=cleanup/apt/cache \
            --customize-hook='chroot "$1" apt-get install --download-only --yes --no-install-recommends lintian autopkgtest' \
            --customize-hook='chroot "$1" useradd --create-home --shell /bin/bash builder' \
            "$release" "$part" "${sources[@]}" >"$DISTRO_CACHE/$release-$arch.log" 2>&1 || {
            rm -f "$part"
            echo "distro: mmdebstrap of $release $arch failed; see $DISTRO_CACHE/$release-$arch.log" >&2
            exit 1
        }
        mv "$part" "$tarball"
        # Bases of an older recipe are of no more use.
        local old
        for old in "$DISTRO_CACHE/$release-$arch"-r[0-9]*.tar; do
            [ "$old" = "$tarball" ] || rm -f "$old"
        done
    ) 9>"$DISTRO_CACHE/$release-$arch.lock" || return 1
    echo "$tarball"
}

distro_unpack() {
    local tarball=$1 dir=$2
    rm -rf "$dir"
    mkdir -p "$dir"
    tar -C "$dir" -xf "$tarball"
    cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

distro_run() {
    local dir=$1 user=root
    shift
    if [ "$1" != -- ]; then
        user=$1
        shift
    fi
    shift
    unshare --mount --pid --fork --mount-proc="$dir/proc" /bin/sh -c '
        dir=$1 user=$2
        shift 2
        mount --rbind /dev "$dir/dev" &&
            mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm" &&
            exec chroot "$dir" /usr/bin/env -i \
                PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
                LANG=C.UTF-8 TERM=dumb runuser -u "$user" -- "$@"
    ' distro-run "$dir" "$user" "$@"
}
