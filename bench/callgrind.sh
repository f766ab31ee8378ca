#!/bin/sh
# callgrind.sh DRIVER FRAMES OUTFILE -- instructions per worst-case frame
#
# Runs the frame driver under callgrind, collecting only inside its two
# measured functions, and divides each one's inclusive instruction count by
# the number of frames. Exits 1 when the game's frame misses its goals:
# at most 400,000 instructions, at most 0.4 of the straightforward frame.
set -eu
driver=$1
frames=$2
out=$3

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind -q \
    --callgrind-out-file="$out" \
    --toggle-collect=measured_game_frame --toggle-collect=measured_straightforward_frame \
    "$driver" "$frames" >/dev/null 2>"$out.log" || { cat "$out.log" >&2; exit 2; }

# Inclusive Ir of one function, from callgrind_annotate's listing.
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$out" |
        awk -v fn="$1" '$0 ~ ":" fn "[ (]" || $0 ~ " " fn "[ (]" || $NF ~ fn "$" {
            gsub(",", "", $1); print $1; exit }'
}

game=$(inclusive measured_game_frame)
plain=$(inclusive measured_straightforward_frame)
if [ -z "$game" ] || [ -z "$plain" ]; then
    echo "callgrind.sh: the measured functions are missing from $out" >&2
    exit 2
fi

awk -v g="$game" -v p="$plain" -v n="$frames" 'BEGIN {
    gf = g / n; pf = p / n; r = gf / pf
    printf "frames per way:                 %d\n", n
    printf "game frame (the game'"'"'s way):    %d instructions\n", gf
    printf "straightforward frame:          %d instructions\n", pf
    printf "ratio:                          %.3f\n", r
    ok = (gf <= 400000 && r <= 0.4)
    printf "goals (<= 400000, ratio <= 0.4): %s\n", ok ? "met" : "MISSED"
    exit ok ? 0 : 1
}'
