#!/bin/bash
# SPDX-License-Identifier: MIT
# Without /proc the game cannot hand its checked files to the library, and the library, which
# then looks for the program's name with ps(1), would print ps's complaints. The game says so
# in one line of its own and ends with status 1, before the library starts. Run in a mount
# namespace of its own, with /proc first over-mounted by an empty tmpfs, then unmounted; the
# machine's /proc is never touched. Skipped (77) where no mount namespace can be made, and in
# the sanitized build, whose checkers read /proc themselves before the game's first line.
source "$(dirname "$0")/lib.sh" "$@" || exit 1

EXPECTED="kill-plovek-bug: /proc: not mounted, and the game needs it (mount -t proc proc /proc)"

if readelf -d "$GAME" 2>/dev/null | grep -q 'NEEDED.*libasan'; then
    note "skipped: the sanitizers' run-time reads /proc before the game starts"
    exit 77
fi
# As root, a mount namespace; otherwise one inside a user namespace, where root is mapped.
UNSHARE=(unshare -m)
if ! "${UNSHARE[@]}" true 2>/dev/null; then
    UNSHARE=(unshare -r -m)
    if ! "${UNSHARE[@]}" true 2>"$WORK/unshare.err"; then
        note "skipped: no mount namespace here: $(cat "$WORK/unshare.err")"
        exit 77
    fi
fi

# without_proc how: the game started from its data folder in a namespace where /proc is
# hidden that way; its status and output land as start_game's would.
without_proc() {
    (cd "$DATA" && exec "${UNSHARE[@]}" sh -c "$1 && exec \"\$0\"" "$GAME" \
        >"$WORK/out" 2>"$WORK/err") &
    GAME_PID=$!
    wait_exit 20
}

tried=0
for how in "mount -t tmpfs none /proc" "umount -l /proc"; do
    # Inside a user namespace the /proc it inherits may be locked in place.
    if ! "${UNSHARE[@]}" sh -c "$how" 2>"$WORK/how.err"; then
        note "not tried: $how: $(cat "$WORK/how.err")"
        continue
    fi
    tried=$((tried + 1))
    without_proc "$how"
    [ "$GAME_STATUS" -eq 1 ] || fail "$how: status $GAME_STATUS: $(cat "$WORK/err")"
    [ "$(cat "$WORK/err")" = "$EXPECTED" ] || fail "$how: standard error: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$how: standard output: $(cat "$WORK/out")"
done
if [ "$tried" -eq 0 ]; then
    note "skipped: /proc can be neither covered nor unmounted here"
    exit 77
fi
note "passed"
