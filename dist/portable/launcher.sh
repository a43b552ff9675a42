# SPDX-License-Identifier: MIT
# The portable release's part of the launcher, put in after the line that names the game.
# The library's modules lie in the folder too (the library reads ALLEGRO_MODULES only when the
# game does not run as root); the bundled libraries themselves the game finds through its own
# run path, so no loader variable reaches what this script starts. --install and --uninstall
# put a menu entry and the icons for this user under XDG_DATA_HOME, pointing at this folder,
# and take exactly those away again; nothing else is ever written outside the folder.
ALLEGRO_MODULES="$here/lib/allegro"
export ALLEGRO_MODULES

name=kill-plovek-bug
entry_mark="X-Kill-Plovek-Bug-Portable=true"

# The user's data folder, as the desktops read it.
data_home() {
    case ${XDG_DATA_HOME:-} in
    /*) echo "$XDG_DATA_HOME" ;;
    *)
        [ -n "${HOME:-}" ] || {
            echo "$name: neither XDG_DATA_HOME nor HOME is set" >&2
            return 1
        }
        echo "$HOME/.local/share"
        ;;
    esac
}

# The launcher's path as a desktop entry's Exec program: plain paths as they are, others
# quoted, with the characters reserved inside quotes escaped and a percent sign doubled.
desktop_exec() {
    case $1 in
    *[!A-Za-z0-9/._+-]*)
        printf '"%s"\n' "$(printf '%s' "$1" | sed -e 's/[\\]/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')"
        ;;
    *) printf '%s\n' "$1" ;;
    esac
}

# The icons shipped, one line each: "<size>x<size>".
icon_sizes() {
    for icon in "$here"/share/icons/hicolor/*/apps/"$name".png; do
        [ -f "$icon" ] || continue
        size=${icon%/apps/*}
        echo "${size##*/}"
    done
}

# put file target: writes the target in one step, its folder made as needed.
put() {
    mkdir -p "$(dirname "$2")" && cp "$1" "$2.new.$$" && chmod 644 "$2.new.$$" &&
        mv -f "$2.new.$$" "$2" && echo "$2"
}

install_menu() {
    share=$(data_home) || return 1
    entry="$share/applications/$name.desktop"
    made=$(mktemp "${TMPDIR:-/tmp}/$name.XXXXXX") || return 1
    exec_line="Exec=$(desktop_exec "$here/$name")"
    sed -e "s|^Exec=.*|$(printf '%s' "$exec_line" | sed 's/[\\&|]/\\&/g')|" \
        "$here/share/applications/$name.desktop" >"$made" &&
        echo "$entry_mark" >>"$made" && put "$made" "$entry"
    status=$?
    rm -f "$made"
    [ "$status" -eq 0 ] || return 1
    for size in $(icon_sizes); do
        put "$here/share/icons/hicolor/$size/apps/$name.png" \
            "$share/icons/hicolor/$size/apps/$name.png" || return 1
    done
}

# Only what --install wrote goes: the entry that carries its mark, the icons that are these
# folder's own, byte for byte. Another install's files of the same names stay.
uninstall_menu() {
    share=$(data_home) || return 1
    entry="$share/applications/$name.desktop"
    if [ -f "$entry" ] && grep -qxF "$entry_mark" "$entry"; then
        rm -f "$entry" && echo "$entry" || return 1
    fi
    for size in $(icon_sizes); do
        icon="$share/icons/hicolor/$size/apps/$name.png"
        if cmp -s "$here/share/icons/hicolor/$size/apps/$name.png" "$icon"; then
            rm -f "$icon" && echo "$icon" || return 1
        fi
    done
}

case ${1:-} in
--install | --uninstall)
    [ $# -eq 1 ] || {
        echo "$name: $1 takes no other argument" >&2
        exit 2
    }
    if [ "$1" = --install ]; then
        install_menu || exit 1
    else
        uninstall_menu || exit 1
    fi
    exit 0
    ;;
--help)
    [ $# -eq 1 ] || exec "$game" "$@"
    "$game" --help || exit
    printf '%s\n' "" "This portable copy also takes:" \
        "  --install    add the game to this user's menu, pointing at this folder" \
        "  --uninstall  take that menu entry and its icons away again"
    exit
    ;;
esac
