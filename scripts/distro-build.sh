#!/bin/bash
# SPDX-License-Identifier: MIT
# Inside one release's fresh chroot, as root, for make distro-test (scripts/distro-test.sh
# copies it there with the source package in /home/builder/src): the archive's updates, the
# build dependencies, then as the user builder the package build, that release's lintian, a
# second build in the same tree, and as root the autopkgtests on the first build's packages.
# Every step's output goes to /home/builder/logs/; /home/builder/result gets key=value lines.
#   distro-build.sh JOBS
set -u

jobs=$1
home=/home/builder
logs=$home/logs
result=$home/result
# sid's Release file on a mirror may be past its Valid-Until date and still be what we build on.
apt_opts=(-o 'Acquire::Check-Valid-Until=false' -o 'APT::Get::Assume-Yes=true'
    -o 'Dpkg::Options::=--force-confnew')
export DEBIAN_FRONTEND=noninteractive

mkdir -p "$logs"
chown builder: "$logs"
: >"$result"
say() { echo "$1=$2" >>"$result"; }
as_builder() { runuser -u builder -- env HOME="$home" "$@"; }

# A step's failure ends the run: the host reads what was reached from the result.
step() {
    local name=$1
    shift
    if "$@" >"$logs/$name.log" 2>&1; then
        return 0
    fi
    say failed "$name"
    exit 1
}

upgrade() { apt-get "${apt_opts[@]}" update && apt-get "${apt_opts[@]}" dist-upgrade; }
step upgrade upgrade

cd "$home" || exit 1
dsc=$(ls src/*.dsc)
step unpack as_builder dpkg-source -x "$dsc" "$home/tree"
step build-deps apt-get "${apt_opts[@]}" --no-install-recommends build-dep "$home/tree"
say cmake_version "$(cmake --version | sed -n '1s/^cmake version //p')"
say gcc_version "$(g++ -dumpfullversion)"

build() {
    as_builder sh -c "cd '$home/tree' && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc"
}
step build build
tests=$(sed -n 's/^[0-9]*% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$logs/build.log")
say tests "${tests:-0}"
if grep -q 'No tests were found' "$logs/build.log" || [ -z "$tests" ] || [ "$tests" -eq 0 ]; then
    say failed "tests: the package build ran no unit test"
    exit 1
fi
mkdir -p "$home/first"
cp "$home"/*.deb "$home"/*.changes "$home"/*.buildinfo "$home"/*.dsc "$home"/*.debian.tar.* "$home"/*.orig.tar.* "$home/first/"
say glibc "$(objdump -T "$home/tree/debian/kill-plovek-bug/usr/libexec/kill-plovek-bug/kill-plovek-bug" |
    sed -n 's/.*GLIBC_\([0-9.]*\).*/\1/p' | sort -uV | tail -n 1)"

# Its findings on standard output; the tags it gives in the result, by severity letter.
# The checking tools, downloaded into the base, installed only now that the first build is done.
step tools apt-get "${apt_opts[@]}" --no-install-recommends install lintian autopkgtest
say lintian_version "$(dpkg-query -W -f='${Version}' lintian)"

# Its exit status says whether it ran: what it found is read from its output.
fail_on=()
if lintian --help 2>&1 | grep -q -- --fail-on; then
    fail_on=(--fail-on none)
fi
as_builder lintian -EvIL +pedantic --show-overrides "${fail_on[@]}" "$(ls "$home"/first/*.changes)" \
    >"$logs/lintian.txt" 2>"$logs/lintian.err"
say lintian_status $?

# The tree as the first build left it, cleaned and built again: the source package from it
# must be the same, and so the whole build must pass.
step second-build build
tests2=$(sed -n 's/^[0-9]*% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$logs/second-build.log")
say tests2 "${tests2:-0}"

# The null testbed is this chroot: the tests install the first build's package and what they
# depend on here.
cd "$home/first" || exit 1
autopkgtest --output-dir="$logs/autopkgtest" ./*.deb "$home/tree" -- null >"$logs/autopkgtest.log" 2>&1
say autopkgtest_status $?
say autopkgtest "$(grep -cE ' PASS' "$logs/autopkgtest/summary" 2>/dev/null)/$(wc -l <"$logs/autopkgtest/summary" 2>/dev/null)"
say 'done' yes
