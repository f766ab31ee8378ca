#!/bin/sh
# twice.sh REPLAY SCRIPT -- plays SCRIPT twice, each time in a fresh
# scratch directory, and fails unless both runs print the same digest and
# write the same screenshots byte for byte. Run from the repository root.
set -u
replay=$1 script=$2
scratch=$(mktemp -d /tmp/brax-twice-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
for run in 1 2; do
    if ! "$replay" --dir "$scratch/$run" --fresh "$script" >"$scratch/out$run" 2>"$scratch/err$run"; then
        cat "$scratch/err$run" >&2
        echo "twice.sh: run $run of $script failed" >&2
        exit 1
    fi
    sed -n '/^== digest ==$/,/^== end of digest ==$/p' "$scratch/out$run" >"$scratch/digest$run"
done
[ -s "$scratch/digest1" ] || { echo "twice.sh: no digest printed" >&2; exit 1; }
diff -u "$scratch/digest1" "$scratch/digest2" || { echo "twice.sh: the digests differ" >&2; exit 1; }
shots=0
for picture in "$scratch"/1/*.png; do
    [ -e "$picture" ] || continue
    shots=$((shots + 1))
    name=$(basename "$picture")
    cmp "$picture" "$scratch/2/$name" || { echo "twice.sh: $name differs between the runs" >&2; exit 1; }
done
[ "$shots" -gt 0 ] || { echo "twice.sh: $script took no screenshots" >&2; exit 1; }
echo "twice.sh: same digest and the same $shots screenshots twice"
