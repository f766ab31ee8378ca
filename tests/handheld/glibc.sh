#!/bin/sh
# glibc.sh DIR [NEWEST] -- lists, for every ELF file under DIR (an unpacked
# handheld archive), the newest GLIBC_ symbol version it needs, and fails
# when one needs a version newer than NEWEST (default 2.30: firmware in
# wide use on handhelds has a glibc that old). The versions are those of
# the file's version-needs section (readelf -V), which is what the dynamic
# loader refuses to start a program or load a library over. Called by
# tools/handheld.sh before packing and by tests/handheld/check.sh on the
# unpacked archive.
set -u
dir=$1
limit=${2:-2.30}
[ -d "$dir" ] || { echo "glibc.sh: $dir is not a folder" >&2; exit 2; }

list=$(mktemp "${TMPDIR:-/tmp}/brax-glibc-XXXXXX") || exit 2
trap 'rm -f "$list"' EXIT
find "$dir" -type f | LC_ALL=C sort >"$list"

elves=0 bad=0
while IFS= read -r f; do
    [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    elves=$((elves + 1))
    newest=$(LC_ALL=C readelf -V --wide "$f" |
             sed -n 's/.*Name: GLIBC_\([0-9][0-9.]*\) .*/\1/p' | sort -uV | tail -n 1)
    name=${f#"$dir"/}
    if [ -z "$newest" ]; then
        echo "$name: no GLIBC_ version"
    elif [ "$(printf '%s\n%s\n' "$newest" "$limit" | sort -V | tail -n 1)" != "$limit" ]; then
        echo "$name: GLIBC_$newest, newer than GLIBC_$limit:" >&2
        LC_ALL=C readelf -V --wide "$f" | sed -n 's/.*Name: \(GLIBC_[0-9.]*\) .*/  \1/p' |
            sort -uV | while read -r v; do
                [ "$(printf '%s\n%s\n' "${v#GLIBC_}" "$limit" | sort -V | tail -n 1)" = "$limit" ] || echo "  needs $v" >&2
            done
        bad=$((bad + 1))
    else
        echo "$name: GLIBC_$newest"
    fi
done <"$list"

if [ "$elves" -eq 0 ]; then
    echo "glibc.sh: no ELF file under $dir" >&2
    exit 1
fi
if [ "$bad" -ne 0 ]; then
    echo "glibc.sh: $bad of $elves ELF files need a glibc newer than $limit" >&2
    exit 1
fi
echo "glibc.sh: all $elves ELF files run on glibc $limit"
