#!/bin/sh
# handheld-build.sh SOURCES ARCH... -- the handheld archive,
# build-arm/brax.zip (make handheld): the port as the port manager unpacks
# it into a handheld's ports folder (or a player by hand), holding the game
# for each ARCH (armhf, arm64).
#
# Each ARCH is built by the preset handheld-ARCH in build-arm/handheld-ARCH
# against Debian 11's C library with Debian 11's cross compiler (the sysroot
# build-arm/sysroot-bullseye-ARCH), so that it runs on the glibc of older
# firmware, and links the SDL 1.2 stack that the preset
# thirdparty-handheld-ARCH (tools/thirdparty) builds into
# build-arm/thirdparty-ARCH/prefix from the fetched sources in SOURCES.
#
# The screenshot is the demo's, twice the screen's size, played by the last
# ARCH's replay tool in a bare handheld root (build-arm/bare-ARCH: Debian
# 11's SDL 2 alone), with SDL 2's udev joystick code off as Brax.sh turns it
# off where no udev runs (SDL 2.0.14 crashes in SDL_Quit there).
# Run from the repository root; JOBS from CMAKE_BUILD_PARALLEL_LEVEL.
set -eu
[ $# -ge 2 ] || { echo "usage: handheld-build.sh SOURCES ARCH..." >&2; exit 2; }
THIRDPARTY_SOURCES=$(cd "$1" && pwd)
export THIRDPARTY_SOURCES
shift
# The Debian release whose C library the handheld build needs no newer than.
suite=bullseye
# The port manager's screenshot is 640 x 480: the game's 320 x 240, doubled.
shot_scale=2
shot=05-playing.png
out=build-arm

for a in "$@"; do
    sh tools/arm-sysroot.sh -s $suite -k libc "$a" $out/sysroot-$suite-"$a"
    sh tools/arm-sysroot.sh -s $suite -k bare "$a" $out/bare-"$a"
    (cd tools/thirdparty && cmake --workflow --preset thirdparty-handheld-"$a")
    cmake --workflow --preset handheld-"$a"
    last=$a
done

demo=$out/handheld-$last/demo
rm -rf "$demo"
QEMU_LD_PREFIX=$(cd $out/bare-"$last" && pwd) LD_LIBRARY_PATH=$out/thirdparty-"$last"/prefix/lib \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1 \
    ./$out/handheld-"$last"/tools/brax-replay --dir "$demo" --fresh --shot-scale $shot_scale \
        tools/replay/demo.txt >"$demo.log"
cp "$demo/$shot" $out/screenshot.png

builds=""
for a in "$@"; do builds="$builds $out/handheld-$a"; done
# shellcheck disable=SC2086 # one word per build folder, none with spaces
sh tools/handheld.sh $out "$THIRDPARTY_SOURCES" $out/screenshot.png $builds
