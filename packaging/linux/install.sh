#!/bin/sh
# install.sh [--remove] -- adds brax to the desktop's menu for the current
# user: a menu entry in ${XDG_DATA_HOME:-~/.local/share}/applications that
# starts the launcher beside this script, where it is now, and its icon in
# the user's icon theme folder. With --remove, takes both out again.
# Nothing outside those two files is written; the game's folder stays
# where it is (move it, then run this again).
set -eu
here=$(CDPATH='' cd -P -- "$(dirname -- "$0")" && pwd -P)
case ${XDG_DATA_HOME:-} in
    /*) share=$XDG_DATA_HOME ;;
    *) share=${HOME:?install.sh: HOME is not set}/.local/share ;;
esac
entry=$share/applications/brax.desktop
icon=$share/icons/hicolor/scalable/apps/brax.svg

case ${1:-} in
    --remove)
        rm -f -- "$entry" "$icon"
        echo "install.sh: removed $entry and $icon"
        exit 0 ;;
    '') ;;
    *) echo "usage: install.sh [--remove]" >&2; exit 2 ;;
esac

# The Exec key's quoting: the path in double quotes, with ", `, $ and \
# escaped by a backslash, every backslash doubled once more as a desktop
# entry's string, and % (a field code's mark) doubled.
exec_path=$(printf '%s\n' "$here/brax" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
mkdir -p -- "$(dirname -- "$entry")" "$(dirname -- "$icon")"
cp -- "$here/brax.svg" "$icon"
# The menu entry of the Debian package, with its Exec naming this launcher.
{
    sed -n '1p' "$here/brax.desktop"
    printf 'Exec="%s"\n' "$exec_path"
    sed -e '1d' -e '/^Exec=/d' -e '/^TryExec=/d' "$here/brax.desktop"
} >"$entry.tmp"
mv -- "$entry.tmp" "$entry"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$share/applications" || true
echo "install.sh: added $entry (it starts $here/brax)"
