#!/bin/sh
# pack-zip.sh STAGE ZIP -- packs everything in the folder STAGE into ZIP,
# the same bytes from the same files: every entry stamped with the time of
# the release's commit (SOURCE_DATE_EPOCH when set, as make release sets
# it, else the last commit's), folders 755 and files 644 but the programs
# 755, names sorted, no owners or extra attributes. Used for the Windows
# zip (packaging/windows_zip.sh) and the release's zips (tools/release.sh).
set -eu
[ $# -eq 2 ] || { echo "usage: pack-zip.sh STAGE ZIP" >&2; exit 2; }
stage=$1
zip=$(mkdir -p "$(dirname "$2")" && cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)}
stamp=$(TZ=UTC date -d "@$epoch" +%Y%m%d%H%M.%S)
find "$stage" -exec env TZ=UTC touch -h -t "$stamp" {} +
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec sh -c 'for f; do if [ -x "$f" ]; then chmod 755 "$f"; else chmod 644 "$f"; fi; done' sh {} +
rm -f "$zip"
(cd "$stage" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
