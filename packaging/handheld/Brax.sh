#!/bin/bash

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

source "$controlfolder/control.txt"
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/brax"
# Quoted: the card's path may hold spaces.
cd "$GAMEDIR"
> "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}:$LD_LIBRARY_PATH"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
# Sharp square pixels when the 320 x 240 picture is scaled to the screen (sdl12-compat blurs them).
export SDL12COMPAT_SCALE_METHOD=nearest
# No udev daemon on some firmwares: SDL 2.0.14's udev joystick code then crashes in SDL_Quit.
[ -e /run/udev/control ] || export SDL_JOYSTICK_DISABLE_UDEV=1

$GPTOKEYB "brax.${DEVICE_ARCH}" &
pm_platform_helper "$GAMEDIR/brax.${DEVICE_ARCH}"
"./brax.${DEVICE_ARCH}"
# The game's exit status (137 after a hotkey kill) is the script's.
status=$?
pm_finish
exit $status
