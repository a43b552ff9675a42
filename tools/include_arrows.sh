#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include arrows between the folders under src/: which folder's files include which other
# folder's headers, and how often. The folders stand in one order, top to bottom, and every
# include between two of them points down it: the drawing reads the game, the game never
# draws. Fails on an upward include, on a folder outside the order, on an include by a
# relative path, and on a header that includes itself through others. There is no exception:
# where the rules have a lower module need a higher one, the higher one calls down instead.
#
#   tools/include_arrows.sh [src-folder [folder...]]      (make check runs it through ctest)
#
# The folders are given top first; by default the game's own (docs/map.md says why each
# stands where it does).
set -euo pipefail

src=${1:-"$(dirname "$0")/../src"}
[ -d "$src" ] || { echo "include_arrows: no folder $src" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))
order=("$@")
[ ${#order[@]} -gt 0 ] || order=(shell draw input play sound assets platform)
cd "$src"

# One line per quoted include: <file> <header as written>. Any text may follow the include on
# its line; it changes nothing.
find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort | while read -r file; do
    sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*$|\1|p' "$file" |
        while read -r header; do
            printf '%s %s\n' "$file" "$header"
        done
done | LC_ALL=C awk -v order="${order[*]}" '
function folder(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "" }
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
function placed(name, what) {
    if (name in rank) { return 1 }
    if (!(name in unplaced)) {
        unplaced[name] = 1
        outside[++outsiders] = sprintf("  %s (%s)", name == "" ? "src/ itself" : name, what)
    }
    return 0
}
BEGIN {
    folders = split(order, top_down, " ")
    for (i = 1; i <= folders; i++) { rank[top_down[i]] = i }
}
{
    file = $1; header = $2
    from = folder(file)
    if (header ~ /(^|\/)\.\.?\//) { relative[++relatives] = "  " file " -> " header; next }
    # A header named without a folder is one of the file'"'"'s own folder.
    if (folder(header) == "" && from != "") { header = from "/" header }
    to = folder(header)
    files++
    file_from[files] = file; file_to[files] = header
    placed(from, "holds " file)
    if (from == to) { next }
    placed(to, "included by " file)
    key = from " -> " to
    if (!(key in count)) { keys[++arrows] = key; arrow_from[arrows] = from; arrow_to[arrows] = to }
    count[key]++
    if ((from in rank) && (to in rank) && rank[to] < rank[from]) {
        upward[++ups] = "  " file " -> " header
    }
}
END {
    # In name order: insertion sort, the lists are short.
    for (i = 2; i <= arrows; i++) {
        for (j = i; j > 1 && keys[j - 1] > keys[j]; j--) {
            key = keys[j]; keys[j] = keys[j - 1]; keys[j - 1] = key
        }
    }
    line = top_down[1]
    for (i = 2; i <= folders; i++) { line = line " -> " top_down[i] }
    print "folders, top to bottom: " line
    print "include arrows between src/ folders (includes per arrow):"
    for (i = 1; i <= arrows; i++) { printf "  %-22s %d\n", keys[i], count[keys[i]] }
    failed = 0
    if (ups > 0) {
        print "upward includes, against the folders\047 order:"
        for (i = 1; i <= ups; i++) { print upward[i] }
        failed = 1
    }
    if (outsiders > 0) {
        print "folders outside the order:"
        for (i = 1; i <= outsiders; i++) { print outside[i] }
        failed = 1
    }
    if (relatives > 0) {
        print "includes by a relative path, which hide their folder:"
        for (i = 1; i <= relatives; i++) { print relative[i] }
        failed = 1
    }
    depth = 0
    if (circle(arrow_from, arrow_to, arrows)) { failed = 1 }
    # A header that includes itself through others, within a folder or across them.
    depth = 0
    if (circle(file_from, file_to, files)) { failed = 1 }
    if (failed) { exit 1 }
    print "no upward arrow, no circle between folders or files"
}'
