#!/bin/sh
# handheld-build.sh SOURCES ARCH... -- the handheld archive,
# build-arm/brax.zip (make handheld): the port as the port manager unpacks
# it into a handheld's ports folder (or a player by hand), holding the game
# for each ARCH (arm64, armhf, amd64: Debian's names; the archive's are
# the port manager's, aarch64, armhf, x86_64).
#
# Each ARCH is built by the preset handheld-ARCH in build-arm/handheld-ARCH
# against Debian 11's C library with Debian 11's compiler (the sysroot
# build-arm/sysroot-bullseye-ARCH: cross compilers for ARM, the native one
# for amd64), so that it runs on the glibc of older firmware, and links the
# SDL 1.2 stack that the preset thirdparty-handheld-ARCH (tools/thirdparty)
# builds into build-arm/thirdparty-ARCH/prefix from the fetched sources in
# SOURCES.
#
# The screenshot and the cover are the demo's, twice the screen's size,
# played by the first ARCH's replay tool in its bare handheld root
# (build-arm/bare-ARCH: Debian 11's SDL 2 alone; tools/handheld-root.sh),
# with SDL 2's udev joystick code off as Brax.sh turns it off where no
# udev runs (SDL 2.0.14 crashes in SDL_Quit there).
# Run from the repository root; JOBS from CMAKE_BUILD_PARALLEL_LEVEL.
set -eu
[ $# -ge 2 ] || { echo "usage: handheld-build.sh SOURCES ARCH..." >&2; exit 2; }
THIRDPARTY_SOURCES=$(cd "$1" && pwd)
export THIRDPARTY_SOURCES
shift
# The Debian release whose C library the handheld build needs no newer than.
suite=bullseye
# The port manager's screenshot is 640 x 480: the game's 320 x 240, doubled.
# The cover is the title.
shot_scale=2
shot=05-playing.png
cover=02-title.png
out=build-arm

for a in "$@"; do
    sh tools/sysroot.sh -s $suite -k libc "$a" $out/sysroot-$suite-"$a"
    sh tools/sysroot.sh -s $suite -k bare "$a" $out/bare-"$a"
    (cd tools/thirdparty && cmake --workflow --preset thirdparty-handheld-"$a")
    cmake --workflow --preset handheld-"$a"
done

# The demo, played inside the first ARCH's bare root (where an x86-64
# root's chroot can reach it): the replay tool, its library and the data.
a=$1
mkdir -p $out/bare-"$a"/tmp
demo=$(cd $out/bare-"$a"/tmp && pwd -P)/brax-demo
rm -rf "$demo"
mkdir -p "$demo/lib"
cp $out/handheld-"$a"/tools/brax-replay tools/replay/demo.txt "$demo/"
cp $out/thirdparty-"$a"/prefix/lib/libSDL-1.2.so.0 "$demo/lib/"
cp -R data "$demo/data"
sh tools/handheld-root.sh "$a" $out/bare-"$a" "$demo" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1 LD_LIBRARY_PATH="$demo/lib" \
    "$demo/brax-replay" --dir "$demo/shots" --fresh --shot-scale $shot_scale "$demo/demo.txt" >$out/demo.log
cp "$demo/shots/$shot" $out/screenshot.png
cp "$demo/shots/$cover" $out/cover.png
rm -rf "$demo"

builds=""
for a in "$@"; do builds="$builds $out/handheld-$a"; done
# shellcheck disable=SC2086 # one word per build folder, none with spaces
sh tools/handheld.sh $out "$THIRDPARTY_SOURCES" $out/screenshot.png $out/cover.png $builds
