#!/bin/sh
# linux-tarball.sh BUILD SOURCES TARBALL -- the game for any x86-64 Linux
# with glibc 2.31 and SDL 2.0.12 or newer: the handheld build's x86-64
# game BUILD (built against Debian 11's C library, make handheld), with
# the SDL 1.2 stack it links (sdl12-compat's libSDL-1.2.so.0, from the
# build's BRAX_THIRDPARTY prefix; the rest is linked in) and the system's
# SDL 2, packed into TARBALL (NAME.tar.gz), whose one folder NAME holds:
#
#   brax             the launcher (packaging/brax.sh): runs the game from
#                    $XDG_DATA_HOME/brax, as the Debian package does
#   game/brax        the game, stripped; game/lib its libSDL-1.2.so.0;
#                    game/data the data
#   README.txt       for players (packaging/linux/README.txt)
#   install.sh       adds or removes a menu entry for the user
#   brax.desktop, brax.svg   the entry's template and its icon
#   LICENSE, licenses/       the game's licence, each bundled library's
#
# Reproducible: entries sorted, owned by root, stamped with the commit's
# time (SOURCE_DATE_EPOCH when set), gzip without a name or time. Every
# ELF file is checked to need no glibc newer than 2.31. Called by
# tools/release.sh; run from the repository root.
set -eu
[ $# -eq 3 ] || { echo "usage: linux-tarball.sh BUILD SOURCES TARBALL" >&2; exit 2; }
build=$1 sources=$2 tarball=$3
name=$(basename "$tarball" .tar.gz)
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "linux-tarball.sh: no CMake build in $build" >&2; exit 1; }
value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
strip=$(value CMAKE_STRIP)
prefix=$(value BRAX_THIRDPARTY)
[ -n "$prefix" ] && [ -x "$build/brax" ] ||
    { echo "linux-tarball.sh: $build is not a handheld build with its game built" >&2; exit 1; }

stage=$(mktemp -d "${TMPDIR:-/tmp}/brax-linux-XXXXXX")
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/game/lib" "$top/licenses"
"$strip" -o "$top/game/brax" "$build/brax"
"$strip" --strip-unneeded -o "$top/game/lib/libSDL-1.2.so.0" "$prefix/lib/libSDL-1.2.so.0"
cp -R data "$top/game/data"
sed -e 's|@BRAX_LAUNCHER_PREFIX@|.|' -e 's|@BRAX_INSTALL_GAMEDIR@|game|' \
    -e 's|@BRAX_INSTALL_DATADIR@|game/data|' packaging/brax.sh >"$top/brax"
sed "s/@VERSION@/$(cat VERSION)/" packaging/linux/README.txt >"$top/README.txt"
cp packaging/linux/install.sh packaging/brax.desktop packaging/brax.svg LICENSE "$top/"
sh tools/thirdparty/licences.sh "$sources" "$top/licenses"
chmod -R u=rwX,go=rX "$top"
chmod 755 "$top/brax" "$top/install.sh" "$top/game/brax"

sh tests/handheld/glibc.sh "$top" 2.31

epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
mkdir -p "$(dirname "$tarball")"
(cd "$stage" && tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --format=gnu -cf - "$name") | gzip -n -9 >"$tarball.tmp"
mv "$tarball.tmp" "$tarball"
echo "linux-tarball.sh: $tarball ($(wc -c <"$tarball") bytes)"
