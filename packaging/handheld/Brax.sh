#!/bin/bash
# Brax.sh -- starts brax on an ARM Linux handheld: the port's start script,
# beside the game's folder brax/ (tools/handheld.sh packs both). Started by
# the handheld's frontend through the port manager, or on its own from a
# shell or a launcher, from wherever the two were copied (any path, spaces
# included; a link to this script works too). Arguments go to the game,
# which ignores them; the game's exit status is the script's.
#
# Written for bash, which firmwares run start scripts with, but plain
# POSIX sh, so `sh Brax.sh` works as well. No `set -u`: the port
# manager's files are not written for it.

# readlink -f (coreutils and busybox alike) follows links to this script.
self=$(readlink -f -- "$0" 2>/dev/null) || self=$0
here=$(CDPATH='' cd -P -- "$(dirname -- "$self")" && pwd) || exit 1
gamedir=$here/brax

# The port manager's control folder, the first of its known places that
# exists. Its control.txt describes the device ($directory, $ESUDO,
# $sdl_controllerconfig...) and defines get_controls and pm_finish; a
# firmware may add its own changes in mod_$CFW_NAME.txt.
controlfolder=
for dir in /opt/system/Tools/PortMaster /opt/tools/PortMaster \
           "${XDG_DATA_HOME:-$HOME/.local/share}/PortMaster" /roms/ports/PortMaster; do
    if [ -d "$dir" ]; then controlfolder=$dir; break; fi
done
if [ -n "$controlfolder" ] && [ -f "$controlfolder/control.txt" ]; then
    . "$controlfolder/control.txt"
    if [ -f "$controlfolder/mod_${CFW_NAME}.txt" ]; then
        . "$controlfolder/mod_${CFW_NAME}.txt"
    fi
    get_controls
    # A frontend may start a copy of this script kept elsewhere: the port's
    # own place on the card then.
    if [ ! -d "$gamedir" ] && [ -n "$directory" ]; then
        gamedir=/$directory/ports/brax
    fi
else
    controlfolder=
fi

# The game reads data/ and writes its high-score table, brax-hiscore.dat,
# in its working directory: its own folder.
CDPATH='' cd -P -- "$gamedir" || exit 1

# The folder holds the game for both ARM systems: brax.aarch64 (64-bit)
# and brax.armhf (32-bit, ARMv7 hard-float), as the kernel reports them.
# A 64-bit kernel may run a 32-bit system, which has no 64-bit C library:
# then its loader decides.
case $(uname -m) in
    aarch64 | arm64 | armv8*) arch=aarch64 ;;
    *) arch=armhf ;;
esac
if [ "$arch" = aarch64 ] && [ ! -e /lib/ld-linux-aarch64.so.1 ] && [ -e /lib/ld-linux-armhf.so.3 ]; then
    arch=armhf
fi
# A card formatted without permissions may have lost the executable bit.
[ -x "brax.$arch" ] || chmod +x "brax.$arch" 2>/dev/null

# libs.ARCH holds SDL 1.2 (sdl12-compat, which loads the system's SDL 2)
# for that game; everything else but the C library is in the game itself.
export LD_LIBRARY_PATH="$PWD/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# The screen. sdl12-compat draws the game's 320 x 240 through an SDL 2
# renderer with SDL_RenderSetLogicalSize, which scales the picture to fill
# the window as far as the same scale across and down allows (square
# pixels), centred, and clears the rest to black. On a handheld the window
# is the whole screen: SDL 2's KMSDRM and framebuffer drivers give a
# window the display's own mode, and a firmware's compositor shows a
# port's window full screen. (sdl12-compat has no setting to ask for full
# screen or for the aspect itself; its only size setting,
# SDL12COMPAT_WINDOW_SCALING, is a fixed factor for desktop windows and
# would be wrong on most of the screens handhelds have.) So two settings,
# each kept when the caller set it:
# - SDL12COMPAT_SCALE_METHOD=nearest: each game pixel a solid block, as on
#   a 320 x 240 screen; sdl12-compat's own default, linear, blurs them.
# - SDL_RENDER_LOGICAL_SIZE_MODE=letterbox: SDL 2's default, set because
#   the other value, overscan, fills the screen by cutting off the game's
#   edges, where its score line and wrapping play are.
export SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
export SDL_RENDER_LOGICAL_SIZE_MODE=${SDL_RENDER_LOGICAL_SIZE_MODE:-letterbox}
# Without a udev daemon (no /run/udev/control: some minimal firmwares),
# SDL 2 gets no device events from udev anyway, and Debian 11's SDL 2.0.14
# crashes in SDL_Quit when the game ends (measured under qemu: the game's
# status is then 245, a segmentation fault, instead of its own). Then
# SDL 2 is told to look at /dev/input itself, which finds a built-in pad
# just as well. Kept when the caller set it.
if [ ! -e /run/udev/control ]; then
    export SDL_JOYSTICK_DISABLE_UDEV=${SDL_JOYSTICK_DISABLE_UDEV:-1}
fi
# SDL12COMPAT_USE_GAME_CONTROLLERS is left to the game: it asks SDL 2
# whether SDL 2 knows the pad and sets it only then (README, "Gamepads");
# set here for every pad it would hide a built-in pad that SDL 2 does not
# know. A value the caller set still reaches the game.

if [ -z "$controlfolder" ]; then
    exec "./brax.$arch" "$@"
fi

# Through the port manager: SDL 2 learns the built-in pad from the
# device's mapping, the output goes to log.txt in the game's folder, and
# pm_finish tidies up after the game.
SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig" "./brax.$arch" "$@" >"$PWD/log.txt" 2>&1
status=$?
pm_finish
exit "$status"
