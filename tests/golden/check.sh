#!/bin/sh
# check.sh REPLAY SCRIPT EXPECTED -- one golden run: plays SCRIPT with the
# brax-replay program REPLAY in a fresh scratch directory (data linked,
# default high-score table) and compares its digest with the file
# EXPECTED. Any difference is printed as a unified diff. Run from the
# repository root (data/ is linked from there).
set -u
replay=$1 script=$2 expected=$3
scratch=$(mktemp -d /tmp/brax-golden-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
"$replay" --dir "$scratch/run" --fresh "$script" >"$scratch/out" 2>"$scratch/err"
status=$?
if [ "$status" -ne 0 ]; then
    cat "$scratch/err" >&2
    echo "check.sh: brax-replay ended with status $status on $script" >&2
    exit 1
fi
sed -n '/^== digest ==$/,/^== end of digest ==$/p' "$scratch/out" >"$scratch/digest"
if ! diff -u "$expected" "$scratch/digest"; then
    echo "check.sh: $script no longer plays as recorded (- expected, + now)." >&2
    echo "If the change is meant, re-record with: make golden" >&2
    exit 1
fi
