#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include-arrow check on small trees of its own: it passes arrows that point one way and
# named upward ones, and fails, naming the circle, on folders that include each other and on a
# header that includes itself through another.
set -euo pipefail

check=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kpb-include_arrows_test-$$.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "include_arrows_test: $*" >&2; exit 1; }

# tree <name> <file>:<include>[:<reason>]... : a src/ tree whose files hold those includes.
tree() {
    local root=$scratch/$1
    shift
    for entry in "$@"; do
        IFS=: read -r file header reason <<<"$entry"
        mkdir -p "$root/$(dirname "$file")"
        touch "$root/$file"
        if [ -n "$header" ]; then
            printf '#include "%s"%s\n' "$header" "${reason:+ // upward: $reason}" >>"$root/$file"
        fi
    done
    echo "$root"
}

expect() { # <pass|fail> <tree> <text the output must hold>
    local output status=0
    output=$("$check" "$2" 2>&1) || status=$?
    case $1 in
        pass) [ "$status" -eq 0 ] || fail "$2 failed: $output" ;;
        fail) [ "$status" -eq 1 ] || fail "$2 passed (status $status): $output" ;;
    esac
    grep -qF -- "$3" <<<"$output" || fail "$2: no '$3' in: $output"
}

expect pass "$(tree down top/a.cpp:mid/b.h mid/b.h:low/c.h low/c.h:)" "top -> mid"
expect fail "$(tree folders top/a.cpp:low/c.h low/c.cpp:top/a.h top/a.h:)" \
    "circle: low -> top -> low"
expect pass "$(tree named top/a.cpp:low/c.h "low/c.cpp:top/a.h:the rules ask" top/a.h:)" \
    "low/c.cpp -> top/a.h: the rules ask"
# Named or not, a header that includes itself is a circle.
expect fail "$(tree headers low/c.h:low/d.h low/d.h:top/a.h:named top/a.h:low/c.h)" \
    "circle: low/c.h -> low/d.h -> top/a.h -> low/c.h"
echo "include_arrows_test: passed"
