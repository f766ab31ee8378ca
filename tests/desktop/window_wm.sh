#!/bin/sh
# window_wm.sh -- the game's window and full screen on a desktop with a real
# window manager and a panel, on screens of several sizes
#
# Usage: window_wm.sh SOURCE_DIR BUILD_DIR   (CTest runs it on the test
# build; its brax and tools/brax-replay must be built)
#
# For each screen of SCREENS: a virtual X server (Xvfb) of that size,
# openbox (Debian's package) managing it, and a panel along one edge that
# reserves its strip as panels do (_NET_WM_STRUT_PARTIAL on a window of
# its own; openbox then says the usable area in _NET_WORKAREA). On each,
# the game is started as a player starts it, both through make run's own
# recipe and through the installed launcher, and:
#  - its window opens at the screen's scale, the largest whole number whose
#    window, openbox's frame included, fits the usable area (and one more
#    would not), with the frame inside that area;
#  - a screenshot of the window shows one of the game's frames (brax-
#    replay's shots of the title, where the game waits) with every game
#    pixel a block of that scale (picture.py);
#  - F11: the game fills the screen, and a screenshot of the screen shows
#    the same frames centred by whole steps (the scale fit_picture takes
#    there), black around.
# Every wait has a time limit; the game and the servers are ended at the
# end of each screen.
set -u
[ $# -eq 2 ] || { echo "usage: window_wm.sh SOURCE_DIR BUILD_DIR" >&2; exit 2; }
source=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
here=$source/tests/desktop
# How long a wait for a state may take: the X server, openbox and the game
# on a two-core machine with every core busy.
LIMIT_S=120

# width height panel-edge panel-size window-scale full-screen-x y scale
# (openbox's frame is 1 pixel at the sides and 20 + 1 at the top and
# bottom: 1366 x 768 less a 40-pixel panel leaves 728 rows, under 3 x 240
# with the frame; 1280 x 800 less a 50-pixel panel leaves 750, where 3
# fits with openbox's frame though not with the frame the game assumes
# before the window is open, so the window is sized again once it is.)
SCREENS="
1366 768 bottom 40 2 203 24 3
1280 800 top 50 3 160 40 3
1920 1080 bottom 40 4 320 60 4
"

for tool in Xvfb openbox xdotool xprop xwininfo xwd python3 make; do
    command -v $tool >/dev/null || { echo "window_wm.sh: $tool is missing (make deps installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax-wm.XXXXXX") || exit 1
pids=""
end_all() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do wait "$p" 2>/dev/null; done
    pids=""
}
starter=
# (end_game is defined below: an early exit finds no game to end.)
trap 'command -v end_game >/dev/null && end_game; end_all; rm -rf -- "$tmp"' EXIT
trap 'exit 130' INT TERM
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

. "$source/tests/support/wait.sh"

# Tries the shell condition $1 (a screenshot and its check) up to ten
# times, a third of a second apart: the shot may fall on a frame being
# drawn, or, just after F11, on one not yet drawn at the new size.
shots() {
    i=0
    while [ $i -lt 10 ]; do
        eval "$1" && return 0
        sleep 0.3
        i=$((i + 1))
    done
    return 1
}

# The game's frames at its title, where it waits.
frames=$(sh "$here/title_frames.sh" "$build/tools/brax-replay" "$source" "$tmp/frames") || exit 1

# The installed launcher, as make install puts it.
"${CMAKE:-cmake}" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }

# The window's geometry as X sees it: "x y w h" of its inside, and
# openbox's frame "left right top bottom".
inside() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
frame() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','; }

# The processes below process $1, deepest first.
below() {
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        below "$child"
        echo "$child"
    done
}

# Ends the game of play with everything its starter started (make and its
# shell, or the launcher, which execs the game).
end_game() {
    [ -n "$starter" ] || return 0
    for p in $(below "$starter") $starter; do kill "$p" 2>/dev/null; done
    wait "$starter" 2>/dev/null
    starter=
}

# One start of the game on the current display: $1 names the way, the
# rest is the command. Checks the window, then full screen.
play() {
    way=$1
    shift
    rm -rf "$tmp/home"
    mkdir -p "$tmp/home"
    # CTest's test preset asks for SDL's dummy video driver: this test's
    # game must have the real one.
    (env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u SDL_VIDEODRIVER -u SDL12COMPAT_WINDOW_SCALING \
        -u SDL12COMPAT_SCALE_METHOD \
        HOME="$tmp/home" SDL_AUDIODRIVER=dummy "$@" >"$tmp/game.log" 2>&1) &
    starter=$!
    at="$w x $h, $way"
    win=
    if ! wait_for 'win=$(xdotool search --name "^brax\$" 2>/dev/null | head -1); [ -n "$win" ]' ||
        ! wait_for 'grep -qxF "Loaded data/music/spar.ogg" "$tmp/game.log"'; then
        cat "$tmp/game.log"
        fail "$at: the game's window did not open or the title was not reached"
        end_game
        return
    fi
    # Its frame: openbox has set it by the time the window is mapped.
    wait_for '[ -n "$(frame "$win")" ]' || fail "$at: openbox gave the window no frame"
    set -- $(inside "$win") $(frame "$win")
    x=$1 y=$2 iw=$3 ih=$4 left=$5 right=$6 top=$7 bottom=$8
    echo "$at: window $iw x $ih at $x, $y, frame $left $right $top $bottom, usable area $area"
    set -- $area
    ax=$1 ay=$2 aw=$3 ah=$4
    [ "$iw" -eq $((scale * 320)) ] && [ "$ih" -eq $((scale * 240)) ] ||
        fail "$at: the window is $iw x $ih, not $scale times 320 x 240"
    [ $(((scale + 1) * 320 + left + right)) -gt "$aw" ] || [ $(((scale + 1) * 240 + top + bottom)) -gt "$ah" ] ||
        fail "$at: $((scale + 1)) times would fit too"
    [ $((x - left)) -ge "$ax" ] && [ $((y - top)) -ge "$ay" ] &&
        [ $((x + iw + right)) -le $((ax + aw)) ] && [ $((y + ih + bottom)) -le $((ay + ah)) ] ||
        fail "$at: the window's frame is not inside the usable area"
    # The picture: the frame the game shows may be between two blinks, so
    # a few shots are tried.
    shot_ok() {
        if [ "$1" = root ]; then xwd -silent -root; else xwd -silent -id "$1"; fi >"$tmp/shot.xwd" &&
            python3 "$here/picture.py" "$tmp/shot.xwd" $2 $frames >"$tmp/picture.log"
    }
    shots 'shot_ok "$win" "0 0 $scale any"' || fail "$at: the window's picture: $(cat "$tmp/picture.log")"
    echo "  window: $(cat "$tmp/picture.log" | tail -1)"

    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    xdotool key F11
    root=$(xwininfo -root | awk '/Window id/ {print $4}')
    wait_for '[ "$(inside "$win" | cut -d" " -f3-4)" = "$w $h" ]' || fail "$at: F11 did not fill the screen"
    shots 'shot_ok root "$fx $fy $fscale black"' || fail "$at: full screen: $(cat "$tmp/picture.log")"
    echo "  full screen: $(cat "$tmp/picture.log" | tail -1)"
    end_game
    wait_for '[ -z "$(xdotool search --name "^brax\$" 2>/dev/null)" ]' || fail "$at: the game's window stayed"
}

while read -r w h edge size scale fx fy fscale; do
    [ -n "$w" ] || continue
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "${w}x${h}x24" >"$tmp/xvfb.log" 2>&1 &
    pids="$!"
    exec 3>&-
    wait_for '[ -s "$tmp/display" ]' || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; continue; }
    DISPLAY=:$(cat "$tmp/display")
    export DISPLAY
    # The panel: a window that reserves its strip of the screen's edge. It
    # is open, mapped and its strut set before openbox starts, and openbox
    # takes it over with the other windows it finds when it starts: a
    # panel mapped while openbox was starting was, on a busy machine, at
    # times never managed (no WM_STATE, left unmapped, openbox idle), and
    # its strut never counted.
    case $edge in
        top) strut="0, 0, $size, 0, 0, 0, 0, 0, 0, $((w - 1)), 0, 0" ;;
        bottom) strut="0, 0, 0, $size, 0, 0, 0, 0, 0, 0, 0, $((w - 1))" ;;
    esac
    xeyes -geometry "${w}x${size}+0+0" >/dev/null 2>&1 &
    pids="$! $pids"
    wait_for 'pw=$(xdotool search --class xeyes 2>/dev/null | head -1); [ -n "$pw" ] &&
        xwininfo -id "$pw" | grep -q "Map State: IsViewable"' || fail "the panel did not open"
    xprop -id "$pw" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "$strut"
    HOME=$tmp openbox >"$tmp/openbox.log" 2>&1 &
    pids="$! $pids"
    case $edge in top) ay=$size ;; *) ay=0 ;; esac
    area="0 $ay $w $((h - size))"
    wait_for '[ "$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n "s/.*= //p" | cut -d, -f1-4 | tr -d ,)" = "$area" ]' ||
        fail "$w x $h: openbox's usable area is not $area: $(xprop -root _NET_WORKAREA; cat "$tmp/openbox.log")"
    play "make run" make -s --no-print-directory -C "$source" run NATIVE=: RUN_GAME="$build/brax"
    play "the installed launcher" "$tmp/prefix/bin/brax"
    end_all
done <<EOF
$SCREENS
EOF
[ "$failures" -eq 0 ] || { echo "window_wm.sh: $failures check(s) failed"; exit 1; }
echo "window_wm.sh: the window and full screen are whole steps on every screen"
