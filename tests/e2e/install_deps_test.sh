#!/bin/bash
# SPDX-License-Identifier: MIT
# scripts/install-deps.sh on made-up machines: dpkg-query, apt-get and sudo are stand-ins on
# the PATH that answer from a list of installed packages and log what apt was asked, so
# nothing is installed here. Each case: the packages installed, the sets asked for, and what
# apt must be asked to install (every one of +names, none of -names), or the refusal.
set -u
ROOT=$(realpath "$(dirname "$0")/../..")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kpb-install-deps-$$.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir "$WORK/bin"
cat >"$WORK/bin/dpkg-query" <<'EOF'
#!/bin/bash
p=${*: -1}
[[ " $FAKE_INSTALLED " == *" $p "* ]] || exit 1
echo "install ok installed"
EOF
# apt as Debian 12's: pulseaudio goes in only by removing pipewire-alsa.
cat >"$WORK/bin/apt-get" <<'EOF'
#!/bin/bash
echo "$*" >>"$FAKE_LOG"
[[ " $* " == *" -s "* ]] || exit 0
for p in "$@"; do
    [ "$p" = pulseaudio ] && [[ " $FAKE_INSTALLED " == *" pipewire-alsa "* ]] &&
        echo "Remv pipewire-alsa [0.3.65-3+deb12u1]"
done
echo "Inst something"
EOF
# apt-cache policy: a candidate for every package but those of FAKE_ABSENT (an older release's).
cat >"$WORK/bin/apt-cache" <<'EOF'
#!/bin/bash
p=${*: -1}
echo "$p:"
[[ " ${FAKE_ABSENT:-} " == *" $p "* ]] && echo "  Candidate: (none)" || echo "  Candidate: 1.0"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$WORK/bin/sudo"
chmod +x "$WORK/bin/"*

BUILD_SET="g++ cmake make pkg-config liballegro4-dev libx11-dev libxxf86vm-dev libpng-dev libasound2-dev"
PIPEWIRE="pipewire pipewire-pulse wireplumber"

# case name "installed" "sets" "+wanted -unwanted..."
case_() {
    local name=$1 installed=$2 sets=$3 expect=$4 asked p
    : >"$WORK/apt.log"
    # shellcheck disable=SC2086
    FAKE_INSTALLED="$installed" FAKE_LOG="$WORK/apt.log" PATH="$WORK/bin:$PATH" \
        "$ROOT/scripts/install-deps.sh" $sets >"$WORK/out" 2>"$WORK/err" ||
        fail "$name: exit $?: $(cat "$WORK/err")"
    asked=$(grep -v -- ' -s ' "$WORK/apt.log" | grep ' install ' || true)
    if [ "$expect" = nothing ]; then
        [ ! -s "$WORK/apt.log" ] || fail "$name: apt was called: $(cat "$WORK/apt.log")"
        return
    fi
    [[ "$asked" == *" --no-remove "* ]] || fail "$name: apt was not asked to remove nothing: $asked"
    for p in $expect; do
        case $p in
        +*) [[ " $asked " == *" ${p#+} "* ]] || fail "$name: ${p#+} not installed: $asked" ;;
        -*) [[ " $asked " != *" ${p#-} "* ]] || fail "$name: ${p#-} installed: $asked" ;;
        esac
    done
    echo "-- $name: $(echo "$asked" | sed 's/.*--no-remove //' | wc -w) packages asked for"
}

case_ "all there" "$BUILD_SET" "" nothing
case_ "make play on a bare machine" "" "" \
    "$(printf '+%s ' $BUILD_SET) -libgtest-dev -xvfb -valgrind -pulseaudio -pipewire -pulseaudio-utils -lintian"
case_ "make test on a fresh machine" "" "test deb" \
    "+libgtest-dev +xvfb +lintian +pulseaudio +pulseaudio-utils +pipewire +wireplumber +pipewire-pulse +dbus-daemon"
case_ "make test where the sound is PipeWire" "$PIPEWIRE pipewire-alsa" "test deb" \
    "+libgtest-dev +pulseaudio-utils +libasound2-plugins -pulseaudio -pipewire -wireplumber"
case_ "make test where the sound is pipewire-pulse" "$PIPEWIRE" "test" "+xvfb -pulseaudio"
case_ "make test where the sound is PulseAudio" "pulseaudio pulseaudio-utils" "test" \
    "+xvfb -pipewire-pulse -wireplumber -pipewire"
FAKE_ABSENT="wireplumber dbus-daemon" case_ "make test on a fresh Debian 11" "" "test" \
    "+pulseaudio +dbus -dbus-daemon -pipewire -wireplumber -pipewire-pulse"
case_ "PipeWire asked for beside PulseAudio" "pulseaudio" "pipewire" "+pipewire +pipewire-pulse +wireplumber"

# PulseAudio asked for where pipewire-alsa is: one line naming both, and nothing installed.
: >"$WORK/apt.log"
FAKE_INSTALLED="$PIPEWIRE pipewire-alsa" FAKE_LOG="$WORK/apt.log" PATH="$WORK/bin:$PATH" \
    "$ROOT/scripts/install-deps.sh" pulseaudio >"$WORK/out" 2>"$WORK/err" &&
    fail "the conflict: exit 0"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "the conflict: not one line: $(cat "$WORK/err")"
grep -q "pulseaudio.*pipewire-alsa" "$WORK/err" || fail "the conflict: not both named: $(cat "$WORK/err")"
! grep -v -- ' -s ' "$WORK/apt.log" | grep -q ' install ' ||
    fail "the conflict: apt installed: $(cat "$WORK/apt.log")"
echo "-- the conflict: $(cat "$WORK/err")"
echo "-- passed"
