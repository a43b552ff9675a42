#!/bin/bash
# SPDX-License-Identifier: MIT
# without_packages.sh SCRATCH "PACKAGE..." COMMAND...: runs COMMAND on this machine as it would
# be without the packages named and the packages they depend on directly: in a mount namespace
# of its own, /usr and /var/lib/dpkg are overlays in which their files and their dpkg records
# are gone. Nothing outside the namespace changes; SCRATCH holds the overlays' upper layers.
# Needs root and overlayfs; exits 3 (before running COMMAND) where they cannot be had.
set -euo pipefail

scratch=$1
read -r -a named <<<"$2"
shift 2

if [ -z "${KPB_WITHOUT_NAMESPACE:-}" ]; then
    [ "$(id -u)" -eq 0 ] || exit 3
    command -v unshare >/dev/null || exit 3
    mkdir -p "$scratch"
    KPB_WITHOUT_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$scratch" "${named[*]}" "$@"
fi

# The overlays, each checked before anything in it is removed: a failed mount must not leave
# the removals to the real folders.
for dir in /usr /var/lib/dpkg; do
    layer="$scratch/$(echo "$dir" | tr / _)"
    mkdir -p "$layer/upper" "$layer/work"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir" \
        2>/dev/null || exit 3
    [ "$(findmnt -n -o FSTYPE --mountpoint "$dir")" = overlay ] || exit 3
done

packages=("${named[@]}")
for p in "${named[@]}"; do
    for d in $(dpkg-query -W -f='${Depends}' "$p" 2>/dev/null | tr ',|' '\n\n' | sed 's/(.*)//; s/:.*//'); do
        packages+=("$d")
    done
done
# A dependency may be an alternative or a virtual package that is not installed.
for p in "${packages[@]}"; do
    files=$(dpkg-query -L "$p" 2>/dev/null) || continue
    while read -r f; do
        case "$f" in
        /usr/*) [ -d "$f" ] && [ ! -L "$f" ] || rm -f "$f" ;;
        esac
    done <<<"$files"
done
# Their records in dpkg's status file go too, so that dpkg-checkbuilddeps misses them.
status=/var/lib/dpkg/status
awk -v gone=" ${packages[*]} " 'BEGIN { RS = ""; ORS = "\n\n" }
    { split($0, line, "\n"); name = substr(line[1], 10) }
    line[1] !~ /^Package: / || index(gone, " " name " ") == 0' "$status" >"$status.new"
mv "$status.new" "$status"
exec "$@"
