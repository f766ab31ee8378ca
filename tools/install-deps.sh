#!/bin/sh
# install-deps.sh -- install the Debian packages the build, the tests and the
# tools need, and only those that are missing. Called by the Makefile before
# every build; does nothing (and needs no network) when all are present.
set -eu

# Base set: compiler, build system, SDL 1.2 with image and mixer, test
# framework and the sanitizer runtime for clang's fuzzers; for the window
# test (tests/desktop), a window manager and X's own tools.
PACKAGES="g++ make cmake pkg-config
libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
libpng-dev libvorbis-dev libogg-dev
libgtest-dev libbenchmark-dev
desktop-file-utils xvfb xauth
openbox x11-utils x11-apps xdotool
$*"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
# Two builds installing at once (make targets run side by side) would meet
# at apt's package lists, whose lock `apt-get update` does not wait for:
# they take turns here instead.
lock=${TMPDIR:-/tmp}/brax-install-deps.lock
if command -v flock >/dev/null 2>&1 && (: >>"$lock") 2>/dev/null; then
    exec 9>>"$lock"
    flock 9
fi
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
