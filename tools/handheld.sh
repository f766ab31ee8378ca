#!/bin/sh
# handheld.sh BUILD OUTDIR -- packs the ARM build in BUILD (made with
# cmake/armhf.cmake or cmake/arm64.cmake) into
# OUTDIR/brax-VERSION-ARCH.tar.gz: one folder brax/ holding the stripped
# game, data/, the start script brax.sh, README.txt for players and the
# licence. Run from the repository root (make handheld). The archive is
# the same byte for byte from the same build: names sorted, owner root,
# every time stamp the last commit's.
set -eu
build=$1
outdir=$2

cache=$build/CMakeCache.txt
value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
[ -f "$cache" ] || { echo "handheld.sh: no CMake build in $build" >&2; exit 1; }
version=$(value CMAKE_PROJECT_VERSION)
strip=$(value CMAKE_STRIP)
case $(basename "$strip") in
    arm-linux-gnueabihf-strip) arch=armhf ;;
    aarch64-linux-gnu-strip) arch=arm64 ;;
    *) echo "handheld.sh: $build is not an ARM build (its strip is '$strip')" >&2; exit 1 ;;
esac
[ -n "$version" ] || { echo "handheld.sh: no project version in $cache" >&2; exit 1; }
for f in "$build/brax" LICENSE packaging/handheld/brax.sh packaging/handheld/README.txt data/gfx; do
    [ -e "$f" ] || { echo "handheld.sh: $f is missing" >&2; exit 1; }
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/brax-handheld-XXXXXX")
trap 'rm -rf "$stage"' EXIT
folder=$stage/brax
mkdir "$folder"
"$strip" -o "$folder/brax" "$build/brax"
cp -R data "$folder/data"
cp packaging/handheld/brax.sh packaging/handheld/README.txt LICENSE "$folder/"
chmod -R u=rwX,go=rX "$folder"
chmod 755 "$folder/brax" "$folder/brax.sh"

stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
mkdir -p "$outdir"
rm -f "$outdir"/brax-*-"$arch".tar.gz
out=$outdir/brax-$version-$arch.tar.gz
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    -cf - brax | gzip -9n >"$out.tmp"
mv "$out.tmp" "$out"
echo "handheld.sh: $out ($(wc -c <"$out") bytes; game $(wc -c <"$folder/brax") bytes stripped)"
