#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make deb: the Debian package, built by the distribution's own tools (dpkg-buildpackage,
# debhelper) from a copy of the source tree, so neither the tree nor its parent folder gets
# the build's leftovers. Then lintian on the result, which must report no error or warning.
#   scripts/build-deb.sh [OUTDIR]   (default: build-deb/; the .deb files land there)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-deb}")
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src="$out/kill-plovek-bug-$version"

case "$root/" in
"$out/"*)
    echo "build-deb: $out holds the source tree; give a folder of its own" >&2
    exit 1
    ;;
esac
# Only what an earlier run of this version left is cleared from the folder.
mkdir -p "$out"
rm -rf "$src" "$out"/kill-plovek-bug*_"$version"_* "$out/build.log"
mkdir "$src"
# The sources as they stand, without the builds, git's store and the generated assets.
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
    --exclude='./data/*.pcx' --exclude='./data/*.dat' --exclude='./data/*.wav' \
    --exclude="./${out#"$root/"}" -cf - . | tar -C "$src" -xf -

jobs="parallel=$(nproc)"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-$jobs}"
(cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}
rm -rf "$src"

changes=("$out"/kill-plovek-bug_"$version"_*.changes)
(cd "$out" && echo "build-deb:" ./*_"$version"_*.deb "in $out" | sed 's| \./| |g')
lintian --fail-on error,warning "${changes[0]}"
echo "build-deb: lintian reports no error and no warning"
