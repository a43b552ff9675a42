#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include-arrow check on small trees of its own, in the order top -> mid -> low: it passes
# arrows that point down, and fails, naming the include, on one that points up (whatever its
# line says), on a folder outside the order, on an include by a relative path, and on a header
# that includes itself through another. Then on a copy of the game's own tree, in the game's
# order: one new upward include there fails it.
#
#   include_arrows_test.sh <tools/include_arrows.sh> <src folder>
set -euo pipefail

check=$1
game_src=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kpb-include_arrows_test-$$.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "include_arrows_test: $*" >&2; exit 1; }

# tree <name> <file>:<include>[:<rest of the line>]... : a src/ tree whose files hold those
# includes.
tree() {
    local root=$scratch/$1
    shift
    for entry in "$@"; do
        IFS=: read -r file header rest <<<"$entry"
        mkdir -p "$root/$(dirname "$file")"
        touch "$root/$file"
        if [ -n "$header" ]; then
            printf '#include "%s"%s\n' "$header" "${rest:+ $rest}" >>"$root/$file"
        fi
    done
    echo "$root"
}

expect() { # <pass|fail> <tree> <text the output must hold> [folder...]
    local output status=0 verdict=$1 root=$2 text=$3
    shift 3
    output=$("$check" "$root" "$@" 2>&1) || status=$?
    case $verdict in
        pass) [ "$status" -eq 0 ] || fail "$root failed: $output" ;;
        fail) [ "$status" -eq 1 ] || fail "$root passed (status $status): $output" ;;
    esac
    grep -qF -- "$text" <<<"$output" || fail "$root: no '$text' in: $output"
}

ORDER=(top mid low)
expect pass "$(tree down top/a.cpp:mid/b.h mid/b.h:low/c.h low/c.h: top/a.cpp:low/c.h)" \
    "no upward arrow, no circle" "${ORDER[@]}"
expect fail "$(tree up top/a.cpp:low/c.h low/c.cpp:mid/b.h mid/b.h: low/c.h:)" \
    "  low/c.cpp -> mid/b.h" "${ORDER[@]}"
# What once let an upward include pass, a reason on its line, no longer does.
expect fail "$(tree named top/a.cpp:low/c.h "low/c.cpp:top/a.h:// upward: the rules ask" \
    top/a.h:)" "  low/c.cpp -> top/a.h" "${ORDER[@]}"
expect fail "$(tree outside top/a.cpp:low/c.h extra/e.cpp:low/c.h low/c.h:)" \
    "  extra (holds extra/e.cpp)" "${ORDER[@]}"
expect fail "$(tree relative low/c.cpp:../top/a.h top/a.h:)" "  low/c.cpp -> ../top/a.h" \
    "${ORDER[@]}"
# A header that includes itself is a circle, inside a folder too.
expect fail "$(tree headers low/c.h:low/d.h low/d.h:c.h)" \
    "circle: low/c.h -> low/d.h -> low/c.h" "${ORDER[@]}"

# The game's tree passes as it is; one include of the drawing from the rules fails it.
cp -r "$game_src" "$scratch/game"
expect pass "$scratch/game" "folders, top to bottom: shell -> draw -> input -> play"
printf '#include "draw/frame.h"\n' >>"$scratch/game/play/weapon.cpp"
expect fail "$scratch/game" "  play/weapon.cpp -> draw/frame.h"
echo "include_arrows_test: passed"
