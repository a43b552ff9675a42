#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of the sets asked for that are missing; does nothing when all of
# them are there. It never removes or replaces an installed package: apt is asked first what
# it would do, and where a package cannot go in without removing another, this stops before
# installing anything, with one line that names both; apt then runs with --no-remove.
#   scripts/install-deps.sh [set...]
# The build set, always: what building and playing needs (make play, make build).
#   test        the tests' and benchmarks' tools (make test, make check, make bench...)
#   deb         the package tools and the package's own build dependencies (make deb, make test)
#   stress      make stress-test's load generator and clones
#   portable    make portable and its test: Debian chroots, the ELF and picture tools
#   distro      make distro-test: each release's chroot (arch-test: its i386 one)
#   fuzz        make fuzz: clang and its libFuzzer runtime
#   pulseaudio  PulseAudio, beside whatever is there
#   pipewire    PipeWire as a PulseAudio server (pipewire-pulse) with WirePlumber, beside
#               whatever is there
# test adds the sound servers only on a machine that has neither: see sound_servers.
set -euo pipefail

build_packages=(
    g++ cmake make pkg-config
    liballegro4-dev libx11-dev libxxf86vm-dev libpng-dev libasound2-dev
)
# pulseaudio-utils is the client side (pactl, parec), which either server serves; dbus-daemon
# the session bus the tests start for WirePlumber.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick tmux procps
    openbox weston xwayland xserver-xorg-core xserver-xorg-video-dummy x11-utils
    desktop-file-utils groff-base appstream binutils
    valgrind stress-ng
    pulseaudio-utils libasound2-plugins dbus-daemon
    # The full screen's desktop tests (mode_restore_test.sh, wayland_test.sh): xrandr, KDE
    # Plasma's and GNOME's compositors, and what takes their own pictures over D-Bus (mutter's
    # screencast needs WirePlumber too, which comes with the sound servers: see sound_servers).
    x11-xserver-utils kwin-wayland mutter dbus python3-dbus python3-gi
    gstreamer1.0-tools gstreamer1.0-plugins-good gstreamer1.0-pipewire
)
# dpkg-buildpackage also asks for build-essential, whatever debian/control says; the package's
# build runs its unit tests, which need GoogleTest and ImageMagick.
deb_packages=(build-essential dpkg-dev debhelper fakeroot lintian autopkgtest libgtest-dev imagemagick)
stress_packages=(stress-ng util-linux git)
portable_packages=(mmdebstrap util-linux git binutils imagemagick desktop-file-utils)
distro_packages=(mmdebstrap arch-test debian-archive-keyring dpkg-dev util-linux git)
pulseaudio_packages=(pulseaudio pulseaudio-utils libasound2-plugins)
pipewire_packages=(pipewire wireplumber pipewire-pulse dbus-daemon pulseaudio-utils libasound2-plugins)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The sound servers of the test set. A machine's own sound server stays its only one: PipeWire's
# ALSA plugin (pipewire-alsa) conflicts with pulseaudio, and where the packages do go together
# (pulseaudio beside pipewire-pulse), each enables its user units for every login, and the two
# units conflict: the next login could start the other server in place of the player's. So
# the tests run under the server that is there, and the other one's test skips saying so. A
# machine with neither (a fresh one, as CI's) gets both, but PipeWire only where the release
# has WirePlumber (not Debian 11; checked below); `pulseaudio` or `pipewire` asks for one
# beside the other anyway.
sound_servers() {
    if installed pulseaudio || installed pipewire-pulse || installed pipewire-alsa; then
        return
    fi
    packages+=("${pulseaudio_packages[@]}" "${pipewire_packages[@]}")
    pipewire_if_there=yes
}
pipewire_if_there=""

packages=("${build_packages[@]}")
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
    build) ;;
    test)
        packages+=("${test_packages[@]}")
        sound_servers
        ;;
    deb) packages+=("${deb_packages[@]}") ;;
    stress) packages+=("${stress_packages[@]}") ;;
    portable) packages+=("${portable_packages[@]}") ;;
    distro) packages+=("${distro_packages[@]}") ;;
    pulseaudio) packages+=("${pulseaudio_packages[@]}") ;;
    pipewire) packages+=("${pipewire_packages[@]}") ;;
    fuzz)
        packages+=(clang)
        runtime=$(fuzz_runtime)
        [ -z "$runtime" ] || packages+=("$runtime")
        ;;
    *)
        echo "install-deps: no package set '$set' (there are: build, test, deb, stress, portable, distro, pulseaudio, pipewire, fuzz)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! installed "$p" && [[ " ${missing[*]} " != *" $p "* ]]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
    echo "install-deps: missing ${missing[*]}, and this is not a Debian-family machine" >&2
    exit 1
fi
apt=(apt-get -o DPkg::Lock::Timeout=900)

# removals package...: what apt would remove to install the packages, one a line.
removals() {
    { LC_ALL=C "${apt[@]}" install -s --no-install-recommends "$@" 2>/dev/null || true; } |
        awk '$1 == "Remv" { print $2 }' | paste -sd , | sed 's/,/, /g'
}

# refuse: the first of the missing packages that cannot go in without a removal, and what it
# would remove, in one line; nothing is installed.
refuse() {
    local p gone
    for p in "${missing[@]}"; do
        gone=$(removals "$p")
        if [ -n "$gone" ]; then
            echo "install-deps: $p cannot be installed beside the installed $gone (apt would remove it), so nothing was installed; to go on, leave out the set that asks for $p, or remove $gone yourself first" >&2
            exit 1
        fi
    done
    echo "install-deps: installing ${missing[*]} would remove $(removals "${missing[@]}"), so nothing was installed; install them one by one to see which" >&2
    exit 1
}

"${as_root[@]}" "${apt[@]}" update -qq

# candidate package: the archive has a version of it to install. (grep reads all: with -q it
# would stop early, and apt-cache's broken pipe fail the pipeline.)
candidate() {
    LC_ALL=C apt-cache policy "$1" 2>/dev/null | grep 'Candidate: [^(]' >/dev/null
}
# drop package...: leaves them out of the missing ones.
drop() {
    local p kept=()
    for p in "${missing[@]}"; do
        [[ " $* " == *" $p "* ]] || kept+=("$p")
    done
    missing=("${kept[@]}")
}
# Older releases: WirePlumber came with Debian 12, the dbus-daemon package too (before it,
# dbus held the program).
if [ -n "$pipewire_if_there" ] && ! candidate wireplumber; then
    echo "install-deps: this release has no WirePlumber: PipeWire left out, its sound test skips"
    drop pipewire wireplumber pipewire-pulse
fi
if [[ " ${missing[*]} " == *" dbus-daemon "* ]] && ! candidate dbus-daemon; then
    drop dbus-daemon
    installed dbus || missing+=(dbus)
fi
[ ${#missing[@]} -eq 0 ] && exit 0
# Simulated first, as any user: a package apt cannot find or fit in is named by apt here.
if ! plan=$(LC_ALL=C "${apt[@]}" install -s --no-install-recommends "${missing[@]}" 2>&1); then
    echo "install-deps: apt cannot install ${missing[*]}: $(grep '^E:' <<<"$plan" | head -1)" >&2
    exit 1
fi
! grep -q '^Remv ' <<<"$plan" || refuse
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
    --no-remove "${missing[@]}"
