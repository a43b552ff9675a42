#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lintian's findings on the package against what is accepted on a release
# (scripts/lintian-accepted.txt): prints every line of OUTPUT that is neither a note (N:), an
# applied override (O:) nor accepted there, and fails if there is one. --patterns prints the
# release's accepted patterns instead. RELEASE "host" is this machine's (sid for unstable).
#   scripts/lintian-check.sh RELEASE OUTPUT
#   scripts/lintian-check.sh --patterns RELEASE
set -euo pipefail

accepted="$(dirname "$0")/lintian-accepted.txt"

host_release() {
    case "$(cat /etc/debian_version 2>/dev/null)" in
    */sid) echo sid ;;
    *) sed -n 's/^VERSION_CODENAME=//p' /etc/os-release ;;
    esac
}

patterns() {
    local release=$1
    [ "$release" != host ] || release=$(host_release)
    awk -v r="$release" '!/^#/ && NF {
        n = split($1, rel, ",")
        for (i = 1; i <= n; i++) if (rel[i] == r) { sub(/^[^ ]+ /, ""); print; break }
    }' "$accepted"
}

if [ "${1:-}" = --patterns ]; then
    patterns "$2"
    exit 0
fi
release=$1 output=$2
left=$(grep -vE '^[NO]: ' "$output" | grep -vEf <(patterns "$release"; echo '^$') || true)
[ -z "$left" ] || {
    echo "$left"
    exit 1
}
