#!/bin/sh
# windows_zip.sh GAMEBUILD PREFIX SOURCES ZIP -- the Windows players' zip:
# one folder brax/ with brax.exe (from the Windows build GAMEBUILD), SDL.dll
# and SDL2.dll (from the third-party PREFIX), data/, the licences of
# everything inside (from the third-party SOURCES and Debian's MinGW-w64
# packages) and README.txt. Reproducible: the files are stripped the same
# way and packed by tools/pack-zip.sh, with the time of the last commit
# (or SOURCE_DATE_EPOCH), so the same build gives the same zip. Called by
# make windows.
set -eu
[ $# -eq 4 ] || { echo "usage: windows_zip.sh GAMEBUILD PREFIX SOURCES ZIP" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
game=$1 prefix=$2 sources=$(cd "$3" && pwd)
zip=$(mkdir -p "$(dirname "$4")" && cd "$(dirname "$4")" && pwd)/$(basename "$4")
stage=$(dirname "$zip")/zip-stage
rm -rf "$stage" "$zip"
mkdir -p "$stage/brax/licences"
b=$stage/brax

cp "$game/brax.exe" "$prefix/bin/SDL.dll" "$prefix/bin/SDL2.dll" "$b/"
# strip writes a time stamp into the PE header unless SOURCE_DATE_EPOCH
# gives it one.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-unneeded "$b/brax.exe" "$b/SDL.dll" "$b/SDL2.dll"
cp -r "$root/data" "$b/data"
cp "$root/LICENSE" "$b/LICENSE.txt"
cp "$root/packaging/windows/README.txt" "$b/README.txt"

# Each library's own licence, from the sources it was built from; the
# GCC and MinGW-w64 runtimes linked into brax.exe, from Debian's copies.
lic() { [ -f "$1" ] || { echo "windows_zip.sh: no licence at $1" >&2; exit 1; }; cp "$1" "$b/licences/$2"; }
lic "$sources/SDL2/LICENSE.txt" SDL2.txt
lic "$sources/sdl12-compat/LICENSE.txt" sdl12-compat.txt
lic "$sources/SDL_image/COPYING" SDL_image.txt
lic "$sources/SDL_mixer/COPYING" SDL_mixer.txt
lic "$sources/zlib/LICENSE" zlib.txt
lic "$sources/libpng/LICENSE" libpng.txt
lic "$sources/libogg/COPYING" libogg.txt
lic "$sources/libvorbis/COPYING" libvorbis.txt
lic /usr/share/doc/mingw-w64-common/copyright mingw-w64-runtime.txt
lic /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt

# Windows line ends for the texts a player opens in Notepad.
for f in "$b/README.txt" "$b/LICENSE.txt" "$b"/licences/*.txt; do
    sed -i 's/\r$//; s/$/\r/' "$f"
done

# Nothing in it is run on Linux: every file 644.
chmod -R a-x,a+X "$stage"
sh "$root/tools/pack-zip.sh" "$stage" "$zip"
rm -rf "$stage"
echo "windows_zip.sh: $zip ($(wc -c <"$zip") bytes)"
