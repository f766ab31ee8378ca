#!/bin/sh
# screens.sh [-r ROOT] ARCH PANEL... -- the game's picture on each PANEL
# (WIDTHxHEIGHT), shown through the handheld build for the Debian
# architecture ARCH (build-arm/handheld-ARCH) with its own sdl12-compat
# (build-arm/thirdparty-ARCH/prefix) and the SDL 2 of ROOT (default
# build-arm/bare-ARCH, Debian 11's), under qemu-user for ARM, by ROOT's
# own loader for x86-64.
#
# For each panel: a virtual X screen of its size (Xvfb), the replay tool
# playing to the intro's still picture, its window moved and sized to
# cover the screen (as KMSDRM's window covers the panel) while it is
# stopped at its first frame; then a dump of the whole screen
# (xwd) while it is stopped again with the picture on it, compared by screen_check with the
# replay tool's own PNG of that frame laid by fit_picture. Each panel's
# line gives its size and the scale found.
#
# The replay tool never pumps SDL's events, so pump_on_flip (the handheld
# build's brax-pump-on-flip.so, preloaded) does it before each frame: SDL
# then sees the window's new size. The roots have no OpenGL, so SDL 2
# draws with its software renderer, which scales linearly since 2.0.16
# (SDL_SoftStretchLinear) and by the nearest pixel alone before: in such a
# root (Debian 11's 2.0.14) the picture is shown by whole steps alone, and
# checked so (screen_check --whole-only).
#
# Run from the repository root, after make handheld. Needs xvfb, xdotool,
# x11-apps (xwd) and the machine's C++ compiler with libpng.
set -u
root=
while getopts r: opt; do
    case $opt in
        r) root=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: screens.sh [-r ROOT] ARCH PANEL..." >&2; exit 2; }
arch=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$repo/build-arm
build=$out/handheld-$arch
libs=$out/thirdparty-$arch/prefix/lib
bare=$(cd "${root:-$out/bare-$arch}" && pwd)
# A run ends by this many seconds, or a wait for it gives up.
LIMIT_S=60
# The intro's picture is still from 1.97 s (frame 125) to the last frame
# before the title's cross-fade, at 2.03 s (frame 128): the shot is that
# last frame, and the replay tool stops itself at the first and at the
# 129th flip (the cross-fade's first, before it is shown).
SCRIPT='2020 shot still.png
4500 end'
STOPS="1 129"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax-screens.XXXXXX") || exit 1
xvfb='' run='' watchdog=''
cleanup() {
    [ -z "$run" ] || kill -KILL "$run" 2>/dev/null
    [ -z "$watchdog" ] || kill "$watchdog" 2>/dev/null
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$repo/tests/package/checks.sh"
. "$repo/tests/support/wait.sh"

c++ -std=c++17 -O2 -I"$repo/src/platform" "$here/screen_check.cpp" -lpng -o "$tmp/screen_check" || exit 1
printf '%s\n' "$SCRIPT" >"$tmp/still.txt"
# An ARM program runs under qemu-user (its binfmt handler), which loads
# its libraries from ROOT; an x86-64 one is started by ROOT's own loader,
# which then takes every library from ROOT, the tool's own and the
# preloaded one but for (its process is still the tool's, whose window
# the X server names).
loader=
case $arch in
    amd64)
        triplet=x86_64-linux-gnu
        # (PulseAudio's library finds its private one by a RUNPATH that
        # names the machine's own folder, so that folder is named here.)
        loader="$bare/lib64/ld-linux-x86-64.so.2
            --library-path $libs:$bare/lib/$triplet:$bare/usr/lib/$triplet:$bare/usr/lib/$triplet/pulseaudio
            --preload $build/brax-pump-on-flip.so"
        case $bare$libs$build in
            *[[:space:]]*) echo "screens.sh: the x86-64 root's and build's paths must have no spaces" >&2; exit 2 ;;
        esac ;;
esac
whole_only=
if ! readelf --dyn-syms "$bare"/usr/lib/*/libSDL2-2.0.so.0 | grep -q ' SDL_SoftStretchLinear$'; then
    whole_only=--whole-only
fi

# The replay tool has stopped itself at a flip (pump_on_flip).
stopped() { [ "$(sed 's/^.*) //' "/proc/$run/stat" 2>/dev/null | cut -d' ' -f1)" = T ]; }
# Its window, there for good by then.
find_window() { window=$(DISPLAY=:$display xdotool search --onlyvisible --pid "$run" 2>/dev/null | tail -n 1); [ -n "$window" ]; }
has_display() { [ -s "$tmp/display" ]; }
# Xvfb ends on SIGTERM, but may miss one that comes as its last client
# leaves (it is resetting): asked again every half second, killed after 5 s.
alive() {
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ]
}
stop_xvfb() {
    tries=0
    while alive "$xvfb" && [ "$tries" -lt 10 ]; do
        kill "$xvfb" 2>/dev/null
        [ "$tries" -gt 0 ] || sleep 0.05
        alive "$xvfb" || break
        sleep 0.5; tries=$((tries + 1))
    done
    kill -KILL "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=
}
has_shot() { [ -s "$dir/still.png" ]; }

# panel WIDTH HEIGHT: the picture on a screen of that size.
panel() {
    dir=$tmp/run-$1x$2
    rm -f "$tmp/display"
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    wait_for has_display || { echo "no X screen of $1x$2" >&2; cat "$tmp/xvfb.log" >&2; return 1; }
    display=$(cat "$tmp/display")
    (
        cd "$repo" &&
            exec env DISPLAY=:"$display" QEMU_LD_PREFIX="$bare" QEMU_SET_ENV=LD_PRELOAD="$build/brax-pump-on-flip.so" \
                BRAX_STOP_AT_FLIPS="$STOPS" \
                LD_LIBRARY_PATH="$libs" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1 \
                SDL12COMPAT_SCALE_METHOD=nearest $loader "$build/tools/brax-replay" --dir "$dir" --fresh "$tmp/still.txt"
    ) >"$tmp/replay.out" 2>&1 &
    run=$!
    # Its time limit; the replay tool itself, not a timeout around it, is
    # what is stopped and started again below, and what owns the window.
    (
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep $LIMIT_S &
        sleeper=$!
        wait "$sleeper" && kill -KILL "$run"
    ) 2>/dev/null &
    watchdog=$!
    status=1
    if wait_for stopped && find_window; then
        DISPLAY=:$display xdotool windowmove "$window" 0 0 windowsize "$window" "$1" "$2"
        kill -CONT "$run"
        if wait_for stopped; then
            DISPLAY=:$display xwd -root -silent >"$tmp/screen.xwd"
            kill -CONT "$run"
            status=0
        fi
    fi
    wait "$run" || status=1
    has_shot || status=1
    kill "$watchdog" 2>/dev/null
    run='' watchdog=''
    stop_xvfb
    [ "$status" = 0 ] || { echo "the replay tool did not show its still picture:" >&2; cat "$tmp/replay.out" >&2; return 1; }
    # shellcheck disable=SC2086 # empty or one word
    "$tmp/screen_check" $whole_only "$dir/still.png" "$tmp/screen.xwd"
}

for size in "$@"; do
    check "$arch ($(basename "$bare")): the picture on $size" panel "${size%x*}" "${size#*x}"
done
if [ "$failures" -ne 0 ]; then
    echo "screens.sh: $failures panel(s) failed for $arch" >&2
    exit 1
fi
