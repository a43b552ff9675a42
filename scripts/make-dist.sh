#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make dist: the release tarball kill-plovek-bug-<version>.tar.gz of the committed tree (HEAD),
# the same bytes on every run and on every machine: the names sorted, every file owned by
# root, every time the last commit's, the modes 644 or 755 whatever the umask, and a gzip
# header without a name or a time. The Debian packaging is left out, as upstream releases do:
# make deb adds it beside the tarball. The version is the upstream part of
# debian/changelog's, the one place that names it.
#   scripts/make-dist.sh [OUTDIR]   (default: build-dist/); prints the tarball's path
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-dist}")
name=kill-plovek-bug

git -C "$root" rev-parse --verify -q HEAD >/dev/null || {
    echo "make-dist: $root is no git checkout with a commit: the tarball is made of the committed tree" >&2
    exit 1
}
# "kill-plovek-bug (0.0002-1) unstable; ..." gives 0.0002: no epoch, no Debian revision.
version=$(git -C "$root" show HEAD:debian/changelog |
    sed -n '1s/^[^ ]* (\([0-9]*:\)\{0,1\}\([^)]*\)).*/\2/p')
version=${version%-*}
[ -n "$version" ] || {
    echo "make-dist: no version in the committed debian/changelog" >&2
    exit 1
}
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "make-dist: uncommitted changes are not in the tarball" >&2
fi

stage=$(mktemp -d "${TMPDIR:-/tmp}/kpb-dist.XXXXXX")
trap 'rm -rf "$stage"' EXIT
git -C "$root" archive --format=tar --prefix="$name-$version/" HEAD -- . ':(exclude)debian' |
    tar -C "$stage" -xf -
mkdir -p "$out"
tarball="$out/$name-$version.tar.gz"
# The commit's own time, so a rebuild of the same commit gives the same bytes.
tar -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$(git -C "$root" log -1 --format=%ct HEAD)" --mode='u=rwX,go=rX' \
    -cf - "$name-$version" | gzip -9 -n >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
