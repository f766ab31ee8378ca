#!/bin/sh
# run.sh ARCH... -- the handheld archive's checks (make test-arm, after make
# handheld): its layout and metadata against the port manager's rules
# (layout.sh), then for each ARCH the port run through a stand-in port
# manager in a bare handheld root (check.sh). Run from the repository root.
set -eu
[ $# -ge 1 ] || { echo "usage: run.sh ARCH..." >&2; exit 2; }
here=$(dirname "$0")
out=build-arm
sh "$here/layout.sh" $out/brax.zip
for a in "$@"; do
    case $a in arm64) port=aarch64 ;; *) port=$a ;; esac
    echo "== $a: the handheld archive, as $port"
    sh "$here/check.sh" $out/brax.zip $port $out/bare-"$a" $out/handheld-"$a"
done
