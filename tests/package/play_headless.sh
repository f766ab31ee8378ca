#!/bin/sh
# play_headless.sh -- starts an installed launcher with SDL's dummy drivers
# and a given HOME, and checks that the game gets as far as its title: it
# writes the default high-score table, all 80 bytes, into the player's
# directory $HOME/.local/share/brax, whose data link points at DATA, shows
# the intro pictures and starts the title music ("Loaded
# data/music/spar.ogg" on standard output, as the title's wait begins),
# and is still running half a second later.
#
# Usage: play_headless.sh LAUNCHER HOME DATA   (test_install.sh and
# test_deb.sh run it). Prints ok/FAIL lines; status 0 when all hold.
#
# Under the dummy video driver the game waits at its title for good, so it
# runs in the background until then (120 s at most, which a loaded
# machine meets; the intro takes about 6 s), and is then killed with SIGKILL, which ends it at once wherever it
# is (the table it wrote is checked afterwards; SIGTERM's own ending, status
# 241, is the platform tests' business). The launcher execs the game, so the
# launcher's process is the game's.
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 LAUNCHER HOME DATA" >&2
    exit 2
fi
launcher=$1
home=$2
data=$3
user=$home/.local/share/brax
table=$user/brax-hiscore.dat

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax play.XXXXXX") || exit 1
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

(
    unset XDG_DATA_HOME
    HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    export HOME SDL_VIDEODRIVER SDL_AUDIODRIVER
    "$launcher" >"$tmp/game.log" 2>&1 &
    echo $! >"$tmp/game.pid"
    wait $!
    echo $? >"$tmp/game.status"
) 2>/dev/null &
watcher=$!
tries=0
while [ ! -s "$tmp/game.pid" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
game_pid=$(cat "$tmp/game.pid" 2>/dev/null)

. "$(dirname "$0")/checks.sh"
tries=0
title=
while [ "$tries" -lt 1200 ]; do
    if grep -qxF "Loaded data/music/spar.ogg" "$tmp/game.log" 2>/dev/null; then title=yes; break; fi
    if [ -e "$tmp/game.status" ]; then break; fi
    sleep 0.1
    tries=$((tries + 1))
done
[ -n "$title" ] && sleep 0.5
if [ -e "$tmp/game.status" ]; then
    fail "the game ended early with status $(cat "$tmp/game.status")"
fi
if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
wait "$watcher" 2>/dev/null
game_pid=
check "real game: reaches the title and its music" test -n "$title"

# Ten rows of a three-letter name with its zero byte and a little-endian
# 32-bit score: the game's built-in table.
printf 'KXV\000\350\003\000\000QEN\000\204\003\000\000YPV\000\040\003\000\000GUZ\000\274\002\000\000WZK\000\130\002\000\000R Y\000\364\001\000\000QXF\000\220\001\000\000N U\000\054\001\000\000C X\000\220\001\000\000ZOT\000\054\001\000\000' \
    >"$tmp/expected.dat"
check "real game: writes the default table, 80 bytes, in $table" cmp -s "$tmp/expected.dat" "$table"
check "real game: $user/data links to the installed tree $data" \
    test -L "$user/data" -a "$(readlink -- "$user/data")" = "$data"
if [ "$failures" -ne 0 ]; then
    echo "--- the game's output:" >&2
    cat -- "$tmp/game.log" >&2
    exit 1
fi
exit 0
