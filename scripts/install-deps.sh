#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs exactly the Debian packages that building, playing and testing need and that are
# missing; does nothing when all of them are there. Used by `make play`, `make test` and CI.
#   scripts/install-deps.sh [deb] [stress] [fuzz]
# `deb` adds the tools that build and check the Debian package (make deb, make test);
# `stress` the load generator of make stress-test, and nothing else needs it; `fuzz` clang and
# its libFuzzer runtime, for make fuzz.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    liballegro4-dev libx11-dev libxxf86vm-dev libpng-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick tmux procps
    openbox weston xwayland xserver-xorg-core xserver-xorg-video-dummy x11-utils
    desktop-file-utils groff-base appstream binutils
    valgrind
    pulseaudio pulseaudio-utils libasound2-plugins stress-ng
)
# dpkg-buildpackage also asks for build-essential, whatever debian/control says.
deb_packages=(build-essential dpkg-dev debhelper fakeroot lintian autopkgtest)
stress_packages=(stress-ng util-linux git)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The package that holds the default clang's libFuzzer runtime, as this release names it: the
# versionless libclang-rt-dev where there is one (Debian 12 on), else libclang-rt-N-dev of the
# default clang-N; before both, clang-N's own libclang-common-N-dev held it, and nothing more
# is needed. Asked of apt's lists, which a fresh machine fetches first.
fuzz_runtime() {
    command -v apt-cache >/dev/null || return 0
    if ! apt-cache show clang >/dev/null 2>&1; then
        "${as_root[@]}" apt-get update -qq >&2
    fi
    if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
        echo libclang-rt-dev
        return 0
    fi
    local version
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    if [ -n "$version" ] && apt-cache show "libclang-rt-$version-dev" >/dev/null 2>&1; then
        echo "libclang-rt-$version-dev"
    fi
}

for set in "$@"; do
    case "$set" in
    deb) packages+=("${deb_packages[@]}") ;;
    stress) packages+=("${stress_packages[@]}") ;;
    fuzz)
        packages+=(clang)
        runtime=$(fuzz_runtime)
        [ -z "$runtime" ] || packages+=("$runtime")
        ;;
    *)
        echo "install-deps: no package set '$set' (there are: deb, stress, fuzz)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
    echo "install-deps: missing ${missing[*]}, and this is not a Debian-family machine" >&2
    exit 1
fi
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
