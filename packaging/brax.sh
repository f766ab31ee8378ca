#!/bin/sh
# brax -- starts the installed game from the player's own directory.
#
# The game reads data/ and writes brax-hiscore.dat in its working directory,
# so it is run from ${XDG_DATA_HOME:-$HOME/.local/share}/brax, where a link
# named data points at the installed, read-only data tree and the high-score
# file is the player's own. The installation is found relative to this
# script (PREFIX/bin/brax, or PREFIX/games/brax in the Debian package, or
# PREFIX/brax at the top of the Linux tarball), so a moved or DESTDIR-staged
# tree works too; where PREFIX is from here and where the game and its data
# lie below it is filled in when it is installed (packaging/CMakeLists.txt)
# or packed (tools/linux-tarball.sh).
# Arguments are handed to the game, which ignores them; its exit status is
# the launcher's.
#
# A real directory (or file) named data that the player put there is never
# touched: a directory is used in place of the installed tree, with a note
# on stderr; anything else stops the launcher with status 1.

# Follow links to this script (say /usr/games/brax -> ../local/bin/brax).
self=$0
hops=0
while [ -L "$self" ] && [ "$hops" -lt 40 ]; do
    hops=$((hops + 1))
    target=$(readlink -- "$self") || break
    case $target in
        /*) self=$target ;;
        *) self=$(dirname -- "$self")/$target ;;
    esac
done
prefix=$(CDPATH='' cd -P -- "$(dirname -- "$self")/@BRAX_LAUNCHER_PREFIX@" && pwd -P) || exit 1
game=$prefix/@BRAX_INSTALL_GAMEDIR@/brax
data=$prefix/@BRAX_INSTALL_DATADIR@
# Libraries that came with the game (the Linux tarball's SDL 1.2 stack)
# are found before the system's.
libs=$prefix/@BRAX_INSTALL_GAMEDIR@/lib
if [ -d "$libs" ]; then
    LD_LIBRARY_PATH=$libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
    export LD_LIBRARY_PATH
fi

if [ ! -x "$game" ]; then
    echo "brax: the game is not installed at $game" >&2
    exit 127
fi

# XDG: an unset, empty or relative XDG_DATA_HOME means the default.
case ${XDG_DATA_HOME:-} in
    /*) home=$XDG_DATA_HOME ;;
    *)
        if [ -z "${HOME:-}" ]; then
            echo "brax: HOME is not set, so there is no place for the high scores" >&2
            exit 1
        fi
        home=$HOME/.local/share
        ;;
esac
dir=$home/brax

mkdir -p -- "$dir" || exit 1
if [ -L "$dir/data" ] || [ ! -e "$dir/data" ]; then
    # Missing, or a link: point it at this installation unless it already
    # does (a stale link to an old or removed installation is replaced).
    if [ "$(readlink -- "$dir/data" 2>/dev/null)" != "$data" ]; then
        ln -sfn -- "$data" "$dir/data" || exit 1
    fi
elif [ -d "$dir/data" ]; then
    echo "brax: playing with your own data directory $dir/data, not $data" >&2
else
    echo "brax: $dir/data is in the way; move it so the game data can be linked there" >&2
    exit 1
fi

cd -- "$dir" || exit 1

# Square pixels when the picture is scaled up: read by SDL itself; a value
# already set wins. The window's size the game chooses, the largest whole
# multiple of 320 x 240 that fits the screen, unless the player has set
# SDL12COMPAT_WINDOW_SCALING (docs/building.md, "The window and full screen").
SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
export SDL12COMPAT_SCALE_METHOD
# SDL12COMPAT_USE_GAME_CONTROLLERS is left to the game, which sets it before
# SDL starts only when SDL2 knows the pad (docs/gamepads.md): set here for
# every run, it would hide any pad SDL2 does not know.

exec "$game" "$@"
