#!/bin/sh
# record.sh REPLAY [--fly] -- re-records the golden digests from the
# scripts (*.replay) with the brax-replay program REPLAY. With --fly, the
# autopilot first flies the recorded scripts again (level-clear and
# game-lost, from lead-in.txt and their .tail files), and each new script
# must replay to the very digest of the run that recorded it. `make
# golden` (and `make golden FLY=1`) call this from the repository root.
set -eu
replay=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fly=${2:-}
cd "$(dirname "$0")/../.."
golden=tests/golden
scratch=$(mktemp -d /tmp/brax-record-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

digest() { sed -n '/^== digest ==$/,/^== end of digest ==$/p' "$1"; }

if [ "$fly" = "--fly" ]; then
    for scenario in level-clear:clear game-lost:lose; do
        name=${scenario%%:*} goal=${scenario##*:}
        "$replay" --dir "$scratch/fly-$name" --fresh --record-autopilot "$golden/$name.replay" \
            --goal "$goal" --then "$golden/$name.tail" "$golden/lead-in.txt" >"$scratch/fly.out"
        digest "$scratch/fly.out" >"$scratch/fly.digest"
        "$replay" --dir "$scratch/replay-$name" --fresh "$golden/$name.replay" >"$scratch/replay.out"
        digest "$scratch/replay.out" >"$scratch/replay.digest"
        if ! diff -u "$scratch/fly.digest" "$scratch/replay.digest"; then
            echo "record.sh: $name.replay does not replay as it was flown" >&2
            exit 1
        fi
        echo "record.sh: flew $name.replay ($(grep -c '^[0-9]' "$golden/$name.replay") actions)"
    done
fi

for script in "$golden"/*.replay; do
    name=$(basename "$script" .replay)
    "$replay" --dir "$scratch/$name" --fresh "$script" >"$scratch/out"
    digest "$scratch/out" >"$golden/$name.digest"
    echo "record.sh: $golden/$name.digest"
done
