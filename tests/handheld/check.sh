#!/bin/sh
# check.sh ARCHIVE -- checks a handheld archive (make handheld) the way a
# player uses it: unpacks it below a path with spaces, checks the folder's
# contents and that the game is built for the archive's architecture, then
# runs the start script headless (SDL's dummy drivers) from elsewhere, by
# its full path and by a relative one, until the game has reached its
# title and written its 80-byte high-score table inside the folder; the
# game then waits at the title for good and is killed. Also checks that
# the script leaves SDL12COMPAT_USE_GAME_CONTROLLERS to the game unless
# the caller set it.
#
# An ARM game runs here through qemu-user's binfmt handler; the caller
# exports QEMU_LD_PREFIX (the ARM sysroot). `make test-arm` runs this for
# each archive.
set -u
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case $archive in
    *-armhf.tar.gz) machine=40 ;;   # EM_ARM
    *-arm64.tar.gz) machine=183 ;;  # EM_AARCH64
    *) echo "check.sh: $archive is neither an armhf nor an arm64 archive" >&2; exit 2 ;;
esac

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax handheld.XXXXXX") || exit 1
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; fi
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$(dirname "$0")/../../packaging/checks.sh"
size() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }

card="$tmp/SD card/my games"
mkdir -p "$card" "$tmp/elsewhere"
if ! tar -xzf "$archive" -C "$card"; then
    echo "check.sh: cannot unpack $archive" >&2
    exit 1
fi
game="$card/brax"

check "the archive holds one folder, brax" test "$(ls -A "$card")" = brax
for f in brax brax.sh; do
    check "$f is executable" test -f "$game/$f" -a -x "$game/$f"
done
for f in README.txt LICENSE data/gfx/game.png data/music/spar.ogg data/sfx/collect.wav; do
    check "$f is there" test -s "$game/$f"
done
check "no high-score table packed" test ! -e "$game/brax-hiscore.dat"
# ELF header: byte 18-19 little-endian e_machine.
elf_machine=$(od -An -tu2 -j18 -N2 "$game/brax" | tr -d ' ')
check "the game is built for $(basename "$archive" .tar.gz | sed 's/.*-//') (ELF machine $machine)" \
    test "$elf_machine" = "$machine"
check "the game is stripped" sh -c '! grep -qa "\.symtab" "$1"' sh "$game/brax"

# play ENV COMMAND...: starts COMMAND in the background from $tmp/elsewhere
# with the extra variable ENV, waits for the table, and leaves the game's
# process id in $pid. The start script execs the game, so the script's
# process becomes the game's.
play() {
    rm -f -- "$game/brax-hiscore.dat" "$tmp/status" "$tmp/pid"
    (
        cd "$tmp/elsewhere" || exit 1
        env "$1" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$2" >"$tmp/log" 2>&1 &
        echo $! >"$tmp/pid"
        wait $!
        echo $? >"$tmp/status"
    ) 2>/dev/null &
    tries=0
    while [ ! -s "$tmp/pid" ] && [ "$tries" -lt 100 ]; do
        sleep 0.1; tries=$((tries + 1))
    done
    pid=$(cat "$tmp/pid" 2>/dev/null)
    # The table is written at start-up, before the title; under emulation
    # that takes a few seconds.
    tries=0
    while [ "$tries" -lt 600 ]; do
        [ "$(size "$game/brax-hiscore.dat")" -eq 80 ] && break
        [ -e "$tmp/status" ] && break
        sleep 0.1; tries=$((tries + 1))
    done
    # Still running a second later: waiting at the title, not ended.
    sleep 1
}
stop() {
    kill -KILL "$pid" 2>/dev/null
    wait 2>/dev/null
    pid=
}
alive() { [ ! -e "$tmp/status" ] && kill -0 "$pid" 2>/dev/null; }
show_log() { echo "--- the game's output:" >&2; cat "$tmp/log" >&2; }

# 1. By its full path, which has spaces, from another directory.
play NOTHING_SET=1 "$game/brax.sh"
check "full path: the 80-byte table is written inside the folder" \
    test "$(size "$game/brax-hiscore.dat")" -eq 80
check "full path: nothing written where it was started from" test -z "$(ls -A "$tmp/elsewhere")"
check "full path: the game waits at its title" alive || show_log
check "full path: the game runs in its folder" \
    test "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$(cd "$game" && pwd -P)"
check "full path: SDL12COMPAT_USE_GAME_CONTROLLERS left to the game" \
    sh -c '! tr "\0" "\n" <"/proc/$1/environ" | grep -q ^SDL12COMPAT_USE_GAME_CONTROLLERS=' sh "$pid"
stop

# 2. By a relative path, through a link, with the caller's own setting.
ln -s "../SD card/my games/brax/brax.sh" "$tmp/elsewhere/start brax"
play SDL12COMPAT_USE_GAME_CONTROLLERS=0 "./start brax"
check "link: the 80-byte table is written inside the folder" \
    test "$(size "$game/brax-hiscore.dat")" -eq 80
check "link: the game waits at its title" alive || show_log
check "link: the caller's SDL12COMPAT_USE_GAME_CONTROLLERS=0 is kept" \
    sh -c 'tr "\0" "\n" <"/proc/$1/environ" | grep -qx SDL12COMPAT_USE_GAME_CONTROLLERS=0' sh "$pid"
stop

if [ "$failures" -ne 0 ]; then
    echo "check.sh: $failures check(s) failed for $archive" >&2
    exit 1
fi
echo "check.sh: $(basename "$archive") plays from a folder with spaces in its path"
