#!/bin/sh
# arm-insn.sh PLUGIN QEMU SYSROOT DRIVER FRAMES -- instructions per
# worst-case frame of an ARM build, both ways, counted under qemu-user by
# the plugin PLUGIN (bench/qemu_insn.cpp), which counts a whole run.
#
# The frame driver DRIVER (an ARM brax-frame-driver) runs three times with
# FRAMES frames: the game's way, the straightforward way, and neither (the
# state restores alone, the same in all three). Everything else, start-up,
# the warm-up frames and shutdown, is the same in the three runs, so a
# way's run less the third, over FRAMES, is that way's frame, as callgrind
# measures it on x86-64 (make callgrind), and the same goals apply: exits 1
# when the game's frame costs more than 400,000 instructions or 0.4 of the
# straightforward one. Run from the repository root.
set -eu
plugin=$1 qemu=$2 sysroot=$3 driver=$4 frames=$5

count() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$qemu" -L "$sysroot" -plugin "$plugin" "$driver" "$frames" "$1" 2>"$scratch" >/dev/null ||
        { cat "$scratch" >&2; exit 2; }
    sed -n 's/^qemu-insn: \([0-9]*\) instructions$/\1/p' "$scratch"
}
scratch=$(mktemp "${TMPDIR:-/tmp}/brax-insn-XXXXXX")
trap 'rm -f "$scratch"' EXIT

none=$(count none)
game=$(count game)
plain=$(count straightforward)
[ -n "$none" ] && [ -n "$game" ] && [ -n "$plain" ] ||
    { echo "arm-insn.sh: the plugin printed no count" >&2; exit 2; }
awk -v n="$frames" -v z="$none" -v g="$game" -v p="$plain" -v q="$qemu" 'BEGIN {
    gf = (g - z) / n; pf = (p - z) / n
    printf "%s, %d frames per way\n", q, n
    printf "game frame (the game'"'"'s way):    %d instructions\n", gf
    printf "straightforward frame:          %d instructions\n", pf
    printf "ratio:                          %.3f\n", gf / pf
    ok = (gf <= 400000 && gf / pf <= 0.4)
    printf "goals (<= 400000, ratio <= 0.4): %s\n", ok ? "met" : "MISSED"
    exit ok ? 0 : 1
}'
