#!/bin/sh
# run.sh WINBUILD JOBS -- the Windows build's tests under Wine (make
# test-windows), with WINEPREFIX and WINEDEBUG from the environment:
#  1. the CTest suite of WINBUILD/game (the test programs and the golden
#     runs of brax-replay.exe);
#  2. brax.exe's manifest and version information name the release; the
#     zip packed a second time gives the same bytes;
#  3. the zip unpacked into a folder with a space in its name: brax.exe on
#     SDL's dummy drivers reaches the title and writes its 80-byte table,
#     and in a folder where it cannot make files it says so;
#  4. under Xvfb, brax.exe opens a window titled "brax", 960 x 720.
# Every run of the game has a time limit; the game is ended by ending this
# prefix's wineserver.
set -eu
[ $# -eq 2 ] || { echo "usage: run.sh WINBUILD JOBS" >&2; exit 2; }
: "${WINEPREFIX:?run.sh needs WINEPREFIX (make test-windows sets it)}"
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd) jobs=$2
zip=$build/brax-windows-x86_64.zip
LIMIT_S=60
fail() { echo "run.sh: FAIL: $*" >&2; exit 1; }
# Ends every Windows program of this prefix and waits until its
# wineserver is gone.
end_wine() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }

echo "== CTest under Wine"
(cd "$build/game" && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== brax.exe's manifest and version information name the release"
sh "$root/tests/package/versions.sh" "$root" "$build/game/windows/brax.manifest" "$build/game/windows/brax.rc" ||
    fail "the Windows build's version"

echo "== the zip is reproducible"
sh "$root/packaging/windows_zip.sh" "$build/game" "$build/prefix" "${THIRDPARTY_SOURCES:-$root/build-web/sources}" \
    "$build/again/brax-windows-x86_64.zip" >/dev/null
cmp "$zip" "$build/again/brax-windows-x86_64.zip" || fail "two packings of the same build differ"
rm -rf "$build/again"

play="$build/play test"
rm -rf "$play"
mkdir -p "$play"
(cd "$play" && unzip -q "$zip")
game=$play/brax
for f in brax.exe SDL.dll SDL2.dll data/gfx/icon.png README.txt LICENSE.txt licences/SDL2.txt; do
    [ -f "$game/$f" ] || fail "the zip has no brax/$f"
done

# Waits up to LIMIT_S seconds for the shell condition $1; false if it never holds.
wait_for() {
    i=0
    while [ $i -lt $((LIMIT_S * 4)) ]; do
        eval "$1" && return 0
        sleep 0.25
        i=$((i + 1))
    done
    return 1
}

# Starts brax.exe from the root folder on SDL's dummy drivers, its output
# in $build/play.out and .err, until the shell condition $1 holds (or
# LIMIT_S seconds have passed), then ends it; false if $1 never held,
# with the game's output on stderr.
play_headless() {
    (cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout $LIMIT_S wine "$game/brax.exe" \
        >"$build/play.out" 2>"$build/play.err") &
    started=$!
    reached=yes
    wait_for "$1" || reached=no
    end_wine
    wait $started || true
    [ $reached = yes ] || { cat "$build/play.out" "$build/play.err" >&2; return 1; }
}

echo "== brax.exe on the dummy drivers, started from another folder"
end_wine
table=$game/brax-hiscore.dat
play_headless '[ -f "$table" ] && [ "$(wc -c <"$table")" -eq 80 ] && grep -q "Finish: load_high_scores" "$build/play.out"' ||
    fail "brax.exe did not reach the title with an 80-byte table in $game"
# The built-in table's 80 bytes: each name and its zero byte, then the
# score little-endian.
printf 'KXV\000\350\003\000\000QEN\000\204\003\000\000YPV\000\040\003\000\000GUZ\000\274\002\000\000WZK\000\130\002\000\000R Y\000\364\001\000\000QXF\000\220\001\000\000N U\000\054\001\000\000C X\000\220\001\000\000ZOT\000\054\001\000\000' >"$build/default-table.dat"
cmp "$table" "$build/default-table.dat" || fail "the table brax.exe wrote is not the default table"
[ ! -e "$table.tmp" ] || fail "a temporary table was left behind"

echo "== brax.exe in a folder it may not write in says so"
# Root may write anywhere under Wine, so the folder is made unwritable for
# the game's one test file: a folder already has its name.
rm -f "$table"
mkdir "$game/brax-write-check.tmp"
play_headless 'grep -q "Finish: load_high_scores" "$build/play.out"' || fail "brax.exe did not reach the title"
rmdir "$game/brax-write-check.tmp"
grep -q "^brax cannot write in its folder," "$build/play.err" || {
    cat "$build/play.err" >&2; fail "brax.exe did not say that it cannot write in its folder"; }

echo "== brax.exe in a window under Xvfb"
# A wineserver of the headless runs would keep its display-less state.
end_wine
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    (cd / && SDL_AUDIODRIVER=dummy timeout '$LIMIT_S' wine "$1/brax.exe" >/dev/null 2>&1) &
    i=0
    while [ $i -lt '$((LIMIT_S * 4))' ]; do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"brax\""; then
            window=$(xwininfo -root -tree | grep "\"brax\"" | head -1)
            echo "$window"
            wineserver -k
            # 320 x 240 scaled three times.
            case $window in *" 960x720+"*) exit 0 ;; *) echo "not 960 x 720" >&2; exit 1 ;; esac
        fi
        sleep 0.25; i=$((i + 1))
    done
    wineserver -k; exit 1' sh "$game" || fail "no 960 x 720 window titled brax opened under Xvfb"
end_wine
rm -rf "$play"
echo "run.sh: the Windows build passes under Wine"
