#!/bin/sh
# run.sh WINBUILD JOBS -- the Windows build's tests under Wine (make
# test-windows), with WINEPREFIX and WINEDEBUG from the environment:
#  1. the CTest suite of WINBUILD/game (the test programs and the golden
#     runs of brax-replay.exe);
#  2. brax.exe's manifest and version information name the release; the
#     zip packed a second time gives the same bytes;
#  3. the zip unpacked into a folder with a space in its name: brax.exe on
#     SDL's dummy drivers reaches the title, writes its 80-byte table and
#     leaves nothing else in its folder, and in a folder where it cannot
#     make files it says so;
#  4. brax.exe says it is per-monitor DPI-aware (its manifest, and the
#     hint it gives SDL2);
#  5. under Xvfb, brax.exe opens a window titled "brax" at the scale its
#     screen allows: 3 times 320 x 240 on 1024 x 768, 4 times on
#     1600 x 1200; and on Wine's virtual desktop (explorer /desktop),
#     where Wine draws the frame as Windows does, at the largest scale
#     whose window, frame included, fits: 2 on 1280 x 720, 3 on
#     1366 x 768, 4 on 1920 x 1080;
#  6. in a window larger than its picture (a scale the player set,
#     3.2), the zip's sdl12-compat lays the picture by whole steps,
#     centred, black around, as in full screen: a screenshot shows one of
#     the game's frames (brax-replay.exe's shots of the title) with every
#     game pixel a 3 x 3 block (tests/desktop/picture.py).
# Each phase runs on a Wine made ready first (start_wine). Every wait has
# a time limit; the game is ended by ending this prefix's wineserver.
set -eu
[ $# -eq 2 ] || { echo "usage: run.sh WINBUILD JOBS" >&2; exit 2; }
: "${WINEPREFIX:?run.sh needs WINEPREFIX (make test-windows sets it)}"
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd) jobs=$2
zip=$build/brax-windows-x86_64.zip
# A run of the game, and Wine's start (WINE_LIMIT_S), on a loaded two-core
# machine.
LIMIT_S=120
WINE_LIMIT_S=180
fail() { echo "run.sh: FAIL: $*" >&2; exit 1; }

. "$root/tests/support/wait.sh"

# Ends every Windows program of this prefix and waits until its
# wineserver is gone.
end_wine() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }

# Makes Wine ready for a phase's programs, on DISPLAY when it is set: this
# prefix's wineserver started for good (-p: it does not end between two
# programs), its first start's work done (wineboot --init: the prefix
# brought up to date, its services started), and the desktop up and held
# by hold_desktop.exe until end_wine. Otherwise the first program starts
# the server, and the first that needs a window starts the desktop and
# waits only 10 s for it: on a busy machine SDL_Init then fails with
# "Unable to create Helper Window", and the desktop closes again whenever
# no program has a window, to be started again by the next.
start_wine() {
    end_wine
    # wineserver needs the prefix's folder; wineboot fills a new one.
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot -i >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; fail "wineboot --init failed"; }
    rm -f "$build/desktop.out"
    wine "$build/game/tests/hold_desktop.exe" >"$build/desktop.out" 2>&1 &
    holder=$!
    wait_for 'grep -qs "^desktop ready" "$build/desktop.out" || ! kill -0 $holder 2>/dev/null' $WINE_LIMIT_S || true
    grep -q "^desktop ready" "$build/desktop.out" || {
        cat "$build/desktop.out" >&2; fail "Wine's desktop did not come up in $WINE_LIMIT_S s"; }
}

# Whatever ends the script ends Wine and the X server of step 4.
xvfb=
finish() {
    end_wine
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

start_wine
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

# Starts brax.exe from the root folder on SDL's dummy drivers, on a Wine
# made ready, its output in $build/play.out and .err, until the shell
# condition $1 holds (or LIMIT_S seconds have passed), then ends it; false
# if $1 never held, with the game's output on stderr. The last run's
# output is removed first: the condition, checked before the new run has
# even opened its files, would otherwise hold at once on a busy machine.
play_headless() {
    start_wine
    rm -f "$build/play.out" "$build/play.err"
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
table=$game/brax-hiscore.dat
play_headless '[ -f "$table" ] && [ "$(wc -c <"$table")" -eq 80 ] && grep -q "Finish: load_high_scores" "$build/play.out"' ||
    fail "brax.exe did not reach the title with an 80-byte table in $game"
# The built-in table's 80 bytes: each name and its zero byte, then the
# score little-endian.
printf 'KXV\000\350\003\000\000QEN\000\204\003\000\000YPV\000\040\003\000\000GUZ\000\274\002\000\000WZK\000\130\002\000\000R Y\000\364\001\000\000QXF\000\220\001\000\000N U\000\054\001\000\000C X\000\220\001\000\000ZOT\000\054\001\000\000' >"$build/default-table.dat"
cmp "$table" "$build/default-table.dat" || fail "the table brax.exe wrote is not the default table"
# The folder holds what the zip put there and the table, nothing else:
# no temporary table, no file of the start's check that it may write.
(cd "$play" && find brax -type f | LC_ALL=C sort) >"$build/play.files"
{ unzip -Z1 "$zip" | grep -v '/$'; echo brax/brax-hiscore.dat; } | LC_ALL=C sort >"$build/zip.files"
diff "$build/zip.files" "$build/play.files" >&2 ||
    fail "brax.exe left files in its folder (above, after >) or removed some (after <)"

echo "== brax.exe in a folder it may not write in says so"
# Root may write anywhere under Wine, so the folder is made unwritable for
# the game's one test file: a folder already has its name.
rm -f "$table"
mkdir "$game/brax-write-check.tmp"
play_headless 'grep -q "Finish: load_high_scores" "$build/play.out"' || fail "brax.exe did not reach the title"
rmdir "$game/brax-write-check.tmp"
grep -q "^brax cannot write in its folder," "$build/play.err" || {
    cat "$build/play.err" >&2; fail "brax.exe did not say that it cannot write in its folder"; }

echo "== brax.exe is per-monitor DPI-aware"
# The manifest is kept as it is written among brax.exe's resources; the
# hint is one of the strings sys_win.cpp sets.
grep -q "<dpiAwareness[^>]*>PerMonitorV2" "$game/brax.exe" || fail "brax.exe's manifest does not say PerMonitorV2"
grep -q "<dpiAware[^>]*>true/pm<" "$game/brax.exe" || fail "brax.exe's manifest does not say dpiAware true/pm"
grep -q "SDL_WINDOWS_DPI_AWARENESS" "$game/brax.exe" && grep -q "permonitorv2" "$game/brax.exe" ||
    fail "brax.exe does not give SDL2 the hint SDL_WINDOWS_DPI_AWARENESS=permonitorv2"

# Starts an X server of its own, of the size $1, on the first free
# display number (which it writes once it listens), and makes Wine ready
# on it: a wineserver of another display would keep that display's state.
start_x() {
    stop_x
    rm -f "$build/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -ac -noreset 3>"$build/xvfb.display" 2>"$build/xvfb.log" &
    xvfb=$!
    wait_for '[ -s "$build/xvfb.display" ] || ! kill -0 $xvfb 2>/dev/null' || true
    [ -s "$build/xvfb.display" ] || { cat "$build/xvfb.log" >&2; fail "Xvfb did not start"; }
    DISPLAY=:$(cat "$build/xvfb.display")
    export DISPLAY
    start_wine
}
stop_x() {
    end_wine
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    xvfb=
}

# in_window SCREEN ENV CONDITION [DESKTOP]: brax.exe on a new X screen of
# the size SCREEN, with the variables ENV, on a Wine desktop of the size
# DESKTOP when given; waits (LIMIT_S at most) until the shell condition
# CONDITION holds, with the window's line of xwininfo -tree in $window and
# its id in $win, each time read afresh (the game sizes and places its
# window once it is open). False when it never held; the last window line
# is printed either way.
in_window() {
    start_x "$1"
    desktop=${4:+explorer /desktop=brax-test,$4}
    # shellcheck disable=SC2086 # ENV and the desktop are words
    (cd / && env SDL_AUDIODRIVER=dummy $2 timeout $LIMIT_S wine $desktop "$game/brax.exe" >/dev/null 2>&1) &
    started=$!
    held=yes
    window_condition=$3
    wait_for 'window=$(xwininfo -root -tree 2>/dev/null | grep "\"brax\"") && [ -n "$window" ] &&
        win=$(echo "$window" | head -1 | awk "{print \$1}") && eval "$window_condition"' || held=no
    echo "${window:-no window titled brax}" | head -1
    stop_x
    wait $started || true
    [ $held = yes ]
}

echo "== brax.exe in a window under Xvfb, at the scale of its screen"
# 1024 x 768: 3 times, as 4 would be 960 rows; 1600 x 1200: 4 times, as 5
# would leave no row for the title bar. Either holds for any title bar
# under 48 rows.
for screen in "1024x768 960x720" "1600x1200 1280x960"; do
    set -- $screen
    in_window "$1" "" 'case $window in *" '"$2"'+"*) ;; *) false ;; esac' ||
        fail "on a $1 screen no $2 window titled brax opened"
done

echo "== brax.exe on Wine's desktop, at the scale that fits with its frame"
# The window, frame included, must lie inside the desktop, and its inside
# (its one child window) be the scale times 320 x 240. 3 times with
# Wine's frame (25 rows) is too tall for 720 rows; 5 times too tall for
# 1080 whatever the frame.
for screen in "1280x720 640x480" "1366x768 960x720" "1920x1080 1280x960"; do
    set -- $screen
    in_window 1920x1080 "" '
        set -- $(echo "$window" | head -1 | sed "s/.*) *\([0-9]*\)x\([0-9]*\)+\(-*[0-9]*\)+\(-*[0-9]*\) .*/\1 \2 \3 \4/")
        inside=$(xwininfo -id "$win" -tree | sed -n "s/.*(has no name): () *\([0-9]*x[0-9]*\)+.*/\1/p" | head -1)
        [ "$inside" = "'"$2"'" ] && [ "$3" -ge 0 ] && [ "$4" -ge 0 ] &&
            [ $(($3 + $1)) -le '"${1%x*}"' ] && [ $(($4 + $2)) -le '"${1#*x}"' ]' "$1" ||
        fail "on a $1 Wine desktop the window is not $2 inside with its frame on the desktop"
done

echo "== brax.exe lays its picture by whole steps"
frames=$(sh "$root/tests/desktop/title_frames.sh" "$build/game/tools/brax-replay" "$root" "$build/title") ||
    fail "brax-replay.exe could not take the title's frames"
export frames picture="$root/tests/desktop/picture.py" shot="$build/shot.xwd"
# A 1024 x 768 window, the picture 3 times in its middle: 32, 24. The
# intro comes first, so shots are taken until the title is there.
in_window 1280x1024 SDL12COMPAT_WINDOW_SCALING=3.2 '
    case $window in *" 1024x768+"*) ;; *) false ;; esac &&
    xwd -silent -id "$win" >"$shot" && python3 "$picture" "$shot" 32 24 3 black $frames >"$shot.log"' ||
    { cat "$shot.log" >&2; fail "the picture in a 1024 x 768 window is not the game's frame 3 times, centred"; }
cat "$shot.log"
rm -rf "$play"
echo "run.sh: the Windows build passes under Wine"
