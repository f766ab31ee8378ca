#!/bin/sh
# run.sh ARCH... -- the handheld archive's checks (make test-arm, after make
# handheld, with its ARCHes: arm64, armhf, amd64): its layout and metadata
# against the port manager's rules (layout.sh); the archive packed again
# from the same builds, at another time, in another time zone, the same
# byte for byte; then for each ARCH the port run through a stand-in port
# manager in a bare handheld root (check.sh); then the picture on the
# panels of the port manager's devices (screens.sh): every panel for
# arm64 (or the first ARCH), four for each other, in its bare
# root (Debian 11's SDL 2, whose software renderer has whole steps alone),
# and the sharp fill on Debian 12's SDL 2 (a test-only root,
# build-arm/bare-bookworm-ARCH) for that one. THIRDPARTY_SOURCES is the
# source folder make handheld packed the licences from. Run from the
# repository root.
set -eu
[ $# -ge 1 ] || { echo "usage: run.sh ARCH..." >&2; exit 2; }
here=$(dirname "$0")
out=build-arm
sh "$here/layout.sh" $out/brax.zip

# A zip records local times to 2 s: a packing 3 s later and 5 hours east
# would stamp other times if it took them from the clock.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax-repack.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
[ "$(($(date +%s) - $(stat -c %Y $out/brax.zip)))" -ge 3 ] || sleep 3
builds=""
for a in "$@"; do builds="$builds $out/handheld-$a"; done
# shellcheck disable=SC2086 # one word per build folder, none with spaces
TZ=UTC-5 sh tools/handheld.sh "$tmp" "${THIRDPARTY_SOURCES:?}" $out/screenshot.png $out/cover.png $builds >"$tmp/log" ||
    { cat "$tmp/log" >&2; exit 1; }
if cmp $out/brax.zip "$tmp/brax.zip"; then
    echo "ok: the archive packed again later is the same byte for byte"
else
    echo "FAIL: the archive packed again later differs from $out/brax.zip" >&2
    exit 1
fi

for a in "$@"; do
    # The port manager's name for each architecture.
    case $a in arm64) port=aarch64 ;; amd64) port=x86_64 ;; *) port=$a ;; esac
    echo "== $a: the handheld archive, as $port"
    sh "$here/check.sh" $out/brax.zip $port $out/bare-"$a" $out/handheld-"$a"
done

# The panels of the port manager's device table, by how many devices have
# each (most first).
PANELS="640x480 1920x1080 854x480 480x320 1280x720 720x480 720x720 960x544 1024x768 1280x800 1280x960 1920x1152"
# Each other architecture: the panels to try on a device first (docs/handheld.md).
OTHER_PANELS="640x480 1280x720 480x320 720x720"
# Every panel on the 64-bit ARM build, which most devices run (or on the
# first named, without it).
first=$1
for a in "$@"; do [ "$a" != arm64 ] || first=arm64; done
sh tools/sysroot.sh -k bare "$first" $out/bare-bookworm-"$first"
status=0
for a in "$@"; do
    panels=$OTHER_PANELS
    [ "$a" != "$first" ] || panels=$PANELS
    echo "== $a: the picture on each panel"
    # shellcheck disable=SC2086 # one word per panel
    sh "$here/screens.sh" "$a" $panels || status=1
done
echo "== $first: the picture on Debian 12's SDL 2"
sh "$here/screens.sh" -r $out/bare-bookworm-"$first" "$first" 480x320 1280x720 || status=1
exit $status
