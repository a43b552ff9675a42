#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include arrows between the folders under src/: which folder's files include which other
# folder's headers, and how often. Fails on a circle, between folders or between files.
#
# An include that points against the folders' direction for a reason of the game's own carries
# that reason on its line, after "// upward: ", where it is made. Such an arrow is listed with
# its reason and left out of the folders' circle check; every other arrow must point one way.
#
#   tools/include_arrows.sh [src-folder]      (make check runs it through ctest)
set -euo pipefail

src=${1:-"$(dirname "$0")/../src"}
[ -d "$src" ] || { echo "include_arrows: no folder $src" >&2; exit 2; }
cd "$src"

# One line per quoted include of a header in another folder or the same one:
# <file> <header> <reason, or nothing>
find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort | while read -r file; do
    sed -n 's|^#include "\([a-z_]*/[a-z_]*\.h\)"[[:space:]]*\(// upward: \(.*\)\)\{0,1\}$|\1 \3|p' \
        "$file" | while read -r header reason; do
        printf '%s %s %s\n' "$file" "$header" "$reason"
    done
done | LC_ALL=C awk '
function folder(path) { return substr(path, 1, index(path, "/") - 1) }
# Depth-first search from every node, in the order the arrows came: prints the first circle
# found and returns 1.
function circle(graph_from, graph_to, n,    i, node) {
    for (node in state) { delete state[node] }
    for (i = 1; i <= n; i++) {
        node = graph_from[i]
        if (!(node in state) && visit(node, graph_from, graph_to, n)) { return 1 }
    }
    return 0
}
function visit(node, graph_from, graph_to, n,    i) {
    state[node] = 1
    path[++depth] = node
    for (i = 1; i <= n; i++) {
        if (graph_from[i] != node) { continue }
        if ((graph_to[i] in state) && state[graph_to[i]] == 1) { report(graph_to[i]); return 1 }
        if (!(graph_to[i] in state) && visit(graph_to[i], graph_from, graph_to, n)) { return 1 }
    }
    state[node] = 2
    depth--
    return 0
}
function report(start,    i, line, on) {
    for (i = 1; i <= depth; i++) {
        if (path[i] == start) { on = 1 }
        if (on) { line = line path[i] " -> " }
    }
    print "circle: " line start
}
{
    file = $1; header = $2; reason = ""
    for (i = 3; i <= NF; i++) { reason = reason (i > 3 ? " " : "") $i }
    files++
    file_from[files] = file; file_to[files] = header
    from = folder(file); to = folder(header)
    if (from == to) { next }
    if (reason != "") {
        upward[++ups] = sprintf("  %s -> %s: %s", file, header, reason)
        next
    }
    key = from " -> " to
    if (!(key in count)) { order[++arrows] = key; arrow_from[arrows] = from; arrow_to[arrows] = to }
    count[key]++
}
END {
    # In name order: insertion sort, the lists are short.
    for (i = 2; i <= arrows; i++) {
        for (j = i; j > 1 && order[j - 1] > order[j]; j--) {
            key = order[j]; order[j] = order[j - 1]; order[j - 1] = key
        }
    }
    print "include arrows between src/ folders (includes per arrow):"
    for (i = 1; i <= arrows; i++) { printf "  %-22s %d\n", order[i], count[order[i]] }
    if (ups > 0) {
        print "named upward arrows, left out of the folders\047 circle check:"
        for (i = 1; i <= ups; i++) { print upward[i] }
    }
    failed = 0
    depth = 0
    if (circle(arrow_from, arrow_to, arrows)) { failed = 1 }
    # A header that includes itself through others: every include, named ones too.
    depth = 0
    if (circle(file_from, file_to, files)) { failed = 1 }
    if (failed) { exit 1 }
    print "no circle between folders or files"
}'
