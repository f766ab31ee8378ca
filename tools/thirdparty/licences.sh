#!/bin/sh
# licences.sh SOURCES DEST -- copies the licence of each library that the
# bundled Linux builds ship (the handheld zip, the Linux tarball) from its
# source in SOURCES (tools/thirdparty/fetch.sh's folder) into DEST, as
# NAME-FILE.
set -eu
[ $# -eq 2 ] || { echo "usage: licences.sh SOURCES DEST" >&2; exit 2; }
# NAME FILE: the licence is SOURCES/NAME/FILE.
echo "sdl12-compat LICENSE.txt
SDL_image COPYING
SDL_mixer COPYING
zlib LICENSE
libpng LICENSE
libogg COPYING
libvorbis COPYING" | while read -r name file; do
    cp "$1/$name/$file" "$2/$name-$file"
done
