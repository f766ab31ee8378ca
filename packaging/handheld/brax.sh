#!/bin/sh
# brax.sh -- starts brax on a handheld from the folder this script is in.
#
# The game reads data/ and writes brax-hiscore.dat in its working
# directory, so it runs in this folder, wherever the folder was copied to
# (any path, spaces included; a link to this script works too). Arguments
# go to the game, which ignores them; its exit status is the script's.

# readlink -f (coreutils and busybox alike) follows links to this script.
self=$(readlink -f -- "$0" 2>/dev/null) || self=$0
CDPATH='' cd -P -- "$(dirname -- "$self")" || exit 1

# No SDL settings: the game draws 320 x 240, the handheld's own screen
# size, so there is nothing to scale, and it asks for a pad SDL 2 knows in
# the standard controller layout itself (SDL12COMPAT_USE_GAME_CONTROLLERS
# set here for every pad would hide a built-in pad that SDL 2 does not
# know). A value the caller set still reaches the game.

exec ./brax "$@"
