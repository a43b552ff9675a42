#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make deb: the Debian source and binary packages, built by the distribution's own tools
# (dpkg-buildpackage -us -uc, debhelper) from the release tarball that make dist makes of the
# committed tree, which becomes the .orig.tar.gz of a 3.0 (quilt) source package, with the
# committed debian/ beside it. Uncommitted changes are in neither. Neither the
# tree nor its parent folder gets the build's leftovers. Then lintian -I -E --pedantic on the
# upload's .changes: anything it reports that is neither overridden nor accepted on this
# release (scripts/lintian-accepted.txt) fails, and its whole output is kept in
# OUTDIR/lintian.txt.
#   scripts/build-deb.sh [OUTDIR [dpkg-buildpackage options...]]   (default: build-deb/)
# For instance DEB_BUILD_OPTIONS=nocheck scripts/build-deb.sh /tmp/deb -Pnocheck.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-deb}")
shift || true
name=kill-plovek-bug

case "$root/" in
"$out/"*)
    echo "build-deb: $out holds the source tree; give a folder of its own" >&2
    exit 1
    ;;
esac
mkdir -p "$out"
tarball=$("$root/scripts/make-dist.sh" "$out")
upstream=${tarball##*/"$name"-}
upstream=${upstream%.tar.gz}
src="$out/$name-$upstream"
# Only what an earlier run of this upstream version left is cleared from the folder.
rm -rf "$src" "$out/$name"_"$upstream"-* "$out/$name"-dbgsym_"$upstream"-* \
    "$out/$name"_"$upstream".orig.tar.gz "$out/build.log" "$out/lintian".*
cp "$tarball" "$out/${name}_$upstream.orig.tar.gz"
tar -C "$out" -xzf "$tarball"
git -C "$root" archive --format=tar HEAD debian | tar -C "$src" -xf -

jobs="parallel=$(nproc)"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-$jobs}"
(cd "$src" && dpkg-buildpackage -us -uc "$@") >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
rm -rf "$src"

changes="$out/${name}_${version}_$(dpkg --print-architecture).changes"
(cd "$out" && echo "build-deb:" ./*_"$version"*.dsc ./*_"$version"_*.deb "in $out" | sed 's| \./| |g')
# Its findings go to standard output; standard error has only its own notes, such as its
# advice against running as root, unless it fails.
lintian -I -E --pedantic --show-overrides --fail-on none "$changes" \
    >"$out/lintian.txt" 2>"$out/lintian.err" || {
    cat "$out/lintian.err" >&2
    echo "build-deb: lintian failed" >&2
    exit 1
}
cat "$out/lintian.txt"
if ! "$root/scripts/lintian-check.sh" host "$out/lintian.txt" >/dev/null; then
    echo "build-deb: lintian reports what is neither fixed, overridden nor accepted on this release (scripts/lintian-accepted.txt)" >&2
    exit 1
fi
echo "build-deb: lintian -I -E --pedantic reports nothing that is not overridden or accepted on this release"
