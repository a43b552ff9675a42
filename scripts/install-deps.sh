#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs exactly the Debian packages that building, playing and testing need and that are
# missing; does nothing when all of them are there. Used by `make play`, `make test` and CI.
#   scripts/install-deps.sh [deb] [stress]
# `deb` adds the tools that build and check the Debian package (make deb, make test);
# `stress` the load generator of make stress-test, and nothing else needs it.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    liballegro4-dev libx11-dev libxxf86vm-dev libpng-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick tmux procps
    openbox weston xwayland xserver-xorg-core xserver-xorg-video-dummy x11-utils
    desktop-file-utils groff-base appstream binutils
    valgrind
    # Test set, the full screen's desktop tests (mode_restore_test.sh, wayland_test.sh): xrandr,
    # KDE Plasma's and GNOME's compositors, and what takes their own pictures over D-Bus.
    x11-xserver-utils kwin-wayland mutter dbus pipewire wireplumber python3-dbus python3-gi
    gstreamer1.0-tools gstreamer1.0-plugins-good gstreamer1.0-pipewire
    pulseaudio pulseaudio-utils libasound2-plugins stress-ng
)
# dpkg-buildpackage also asks for build-essential, whatever debian/control says.
deb_packages=(build-essential dpkg-dev debhelper fakeroot lintian autopkgtest)
stress_packages=(stress-ng util-linux git)

for set in "$@"; do
    case "$set" in
    deb) packages+=("${deb_packages[@]}") ;;
    stress) packages+=("${stress_packages[@]}") ;;
    *)
        echo "install-deps: no package set '$set' (there are: deb, stress)" >&2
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
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
