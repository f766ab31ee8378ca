#!/bin/sh
# handheld.sh OUTDIR SOURCES SCREENSHOT COVER BUILD... -- packs the handheld
# builds BUILD (one per architecture, each configured with cmake/ARCH.cmake,
# the old-glibc sysroot and BRAX_THIRDPARTY: make handheld) into
# OUTDIR/brax.zip, the port that handheld players install, laid out as the
# community's port manager unpacks it into the firmware's ports folder:
#
#   Brax.sh          the start script
#   brax/            the game's folder: brax.aarch64, brax.armhf and
#       brax.x86_64 (stripped; the builds given),
#       libs.ARCH/libSDL-1.2.so.0 (sdl12-compat) for each,
#       data/, licenses/ (the game's and each bundled library's, as its
#       source has it, from SOURCES, the third-party source folder)
#   port.json, README.md, gameinfo.xml, screenshot.png, cover.png  the
#       port's description, for the port manager and the frontend, once
#       each
#
# SCREENSHOT and COVER are 640 x 480 PNGs of the game (make handheld takes
# them from the demo: a game, and the title). Every ELF file is checked to
# need no glibc newer than 2.30 before packing. Run from the repository
# root. The archive is the same byte for byte from the same builds: names
# sorted, every time stamp the last commit's, the permissions normalised
# (a zip records no owner); tests/handheld/run.sh packs it again to see.
set -eu
[ $# -ge 5 ] || { echo "usage: handheld.sh OUTDIR SOURCES SCREENSHOT COVER BUILD..." >&2; exit 2; }
outdir=$1 sources=$2 screenshot=$3 cover=$4
shift 4

for f in LICENSE packaging/handheld/Brax.sh packaging/handheld/README.md \
         packaging/handheld/port.json packaging/handheld/gameinfo.xml data/gfx "$screenshot" "$cover"; do
    [ -e "$f" ] || { echo "handheld.sh: $f is missing" >&2; exit 1; }
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/brax-handheld-XXXXXX")
trap 'rm -rf "$stage"' EXIT
port=$stage/port
game=$port/brax
mkdir -p "$game/licenses"
cp packaging/handheld/Brax.sh packaging/handheld/port.json packaging/handheld/gameinfo.xml "$port/"
# The README names the release (the VERSION file).
sed "s/@VERSION@/$(cat VERSION)/" packaging/handheld/README.md >"$port/README.md"
cp "$screenshot" "$port/screenshot.png"
cp "$cover" "$port/cover.png"
cp -R data "$game/data"
cp LICENSE "$game/licenses/brax-LICENSE"
sh tools/thirdparty/licences.sh "$sources" "$game/licenses"

for build in "$@"; do
    cache=$build/CMakeCache.txt
    [ -f "$cache" ] || { echo "handheld.sh: no CMake build in $build" >&2; exit 1; }
    value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
    strip=$(value CMAKE_STRIP)
    # The port manager's name for the build's architecture, from its
    # toolchain's triplet.
    case $(basename "$strip") in
        arm-linux-gnueabihf-strip) arch=armhf ;;
        aarch64-linux-gnu-strip) arch=aarch64 ;;
        x86_64-linux-gnu-strip) arch=x86_64 ;;
        *) echo "handheld.sh: $build is not a handheld build (its strip is '$strip')" >&2; exit 1 ;;
    esac
    prefix=$(value BRAX_THIRDPARTY)
    [ -n "$prefix" ] || { echo "handheld.sh: $build was not built with BRAX_THIRDPARTY" >&2; exit 1; }
    [ -e "$build/brax" ] || { echo "handheld.sh: $build/brax is missing" >&2; exit 1; }
    [ ! -e "$game/brax.$arch" ] || { echo "handheld.sh: two builds for $arch" >&2; exit 1; }
    "$strip" -o "$game/brax.$arch" "$build/brax"
    mkdir "$game/libs.$arch"
    "$strip" --strip-unneeded -o "$game/libs.$arch/libSDL-1.2.so.0" "$prefix/lib/libSDL-1.2.so.0"
    echo "handheld.sh: $arch: game $(wc -c <"$game/brax.$arch") bytes," \
         "libSDL-1.2.so.0 $(wc -c <"$game/libs.$arch/libSDL-1.2.so.0") bytes, stripped"
done
chmod -R u=rwX,go=rX "$port"
chmod 755 "$port/Brax.sh" "$game"/brax.*

sh tests/handheld/glibc.sh "$port" 2.30

stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
mkdir -p "$outdir"
out=$outdir/brax.zip
python3 - "$port" "$out.tmp" "$stamp" <<'PY'
import os, sys, time, zipfile
root, out, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A zip's time stamps are local date and time from 1980 on, to 2 s.
when = time.gmtime(max(stamp, 315532800))[:6]
names = []
for folder, dirs, files in os.walk(root):
    for name in dirs + files:
        names.append(os.path.relpath(os.path.join(folder, name), root))
with zipfile.ZipFile(out, "w") as z:
    for name in sorted(names):
        path = os.path.join(root, name)
        folder = os.path.isdir(path)
        info = zipfile.ZipInfo(name + "/" if folder else name, when)
        info.create_system = 3  # Unix: the permissions below are read
        mode = 0o755 if folder or os.access(path, os.X_OK) else 0o644
        info.external_attr = ((0o040000 if folder else 0o100000) | mode) << 16 | (0x10 if folder else 0)
        if folder:
            z.writestr(info, b"")
        else:
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
PY
mv "$out.tmp" "$out"
echo "handheld.sh: $out ($(wc -c <"$out") bytes)"
