#!/bin/sh
# run.sh ARCH... -- the handheld archive's checks (make test-arm, after make
# handheld, with its ARCHes: arm64, armhf, amd64): its layout and metadata
# against the port manager's rules (layout.sh); the archive packed again
# from the same builds, at another time, in another time zone, the same
# byte for byte; then for each ARCH the port run through a stand-in port
# manager in a bare handheld root (check.sh). THIRDPARTY_SOURCES is the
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
