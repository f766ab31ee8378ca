#!/bin/sh
# title_frames.sh REPLAY SOURCE_DIR DIR -- the game's frames at its title,
# where it waits with a blinking prompt, for picture.py to compare a
# screenshot with: brax-replay (REPLAY, the native one or the Windows
# one's Wine runner) plays the title from SOURCE_DIR in DIR, shooting
# every 250 ms from 6 to 12 s; prints the paths of the distinct frames,
# one a line. Used by window_wm.sh and tests/windows/run.sh.
set -u
[ $# -eq 3 ] || { echo "usage: title_frames.sh REPLAY SOURCE_DIR DIR" >&2; exit 2; }
replay=$1 source=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir"
{
    t=6000
    while [ $t -le 12000 ]; do echo "$t shot title-$t.png"; t=$((t + 250)); done
    echo "12500 end"
} >"$dir/title.replay"
(cd "$source" && "$replay" --dir "$dir" --fresh "$dir/title.replay" >"$dir/replay.log" 2>&1) ||
    { cat "$dir/replay.log" >&2; echo "title_frames.sh: brax-replay could not take the title's frames" >&2; exit 1; }
# The same frame comes many times: each once.
cksum "$dir"/title-*.png | sort -u -k1,1 | cut -d" " -f3
