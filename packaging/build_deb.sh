#!/bin/sh
# build_deb.sh -- builds the Debian package from a clean copy of the tree.
#
# Usage: build_deb.sh [OUT [JOBS]]   (make deb runs it; OUT is build-deb)
#
# dpkg-buildpackage writes the package next to the source tree it builds,
# so the tree's files (those git tracks, and new ones it does not ignore;
# no build directories) are copied to OUT/brax and built there with
# `dpkg-buildpackage -us -uc -b`: OUT then holds brax_*.deb, its debug
# symbols, .buildinfo and .changes. OUT is emptied first. DEB_BUILD_OPTIONS
# is passed on (nocheck skips the golden runs of debian/rules).
set -eu
cd "$(dirname "$0")/.."
out=${1:-build-deb}
jobs=${2:-2}

case $out in
    '' | / | . | ..) echo "build_deb.sh: refusing to empty '$out'" >&2; exit 2 ;;
esac
rm -rf -- "$out"
mkdir -p -- "$out/brax"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A file deleted but not yet committed is still listed: skipped.
    git ls-files -z --cached --others --exclude-standard |
        tar --null --files-from=- --ignore-failed-read -cf - |
        tar -C "$out/brax" -xf -
else
    tar --exclude=./.git --exclude='./build*' -cf - . | tar -C "$out/brax" -xf -
fi
cd "$out/brax"
dpkg-buildpackage -us -uc -b -J"$jobs"
cd ..
echo "build_deb.sh: built in $(pwd):"
ls -- *.deb *.changes
