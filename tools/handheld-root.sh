#!/bin/sh
# handheld-root.sh ARCH ROOT DIR [VAR=VALUE...] PROGRAM [ARG...] -- runs
# PROGRAM from the folder DIR as on a handheld whose whole system is ROOT
# (a bare handheld root, tools/sysroot.sh -k bare), with the variables
# VAR added; its status is PROGRAM's. ARCH is the root's architecture,
# in Debian's or the port manager's name:
#
#   armhf, arm64/aarch64  here, with qemu-user (its binfmt handler,
#       tools/install-arm.sh) loading every ARM program's libraries from
#       ROOT (QEMU_LD_PREFIX); a script runs with this machine's shell
#       and tools, the ARM programs it starts with ROOT's libraries.
#   amd64/x86_64  inside ROOT with chroot, in a mount namespace of its
#       own (unshare) that gets /proc and /dev, gone when the program
#       ends: ROOT's loader, C library and SDL 2, ROOT's shell and tools.
#       Every path in DIR, PROGRAM and the arguments (VAR's values too)
#       must then lie inside ROOT; a leading ROOT is taken off each. Needs
#       root (CI runs as root), as chroot does.
#
# Called by tools/handheld-build.sh (the screenshot) and
# tests/handheld/check.sh (the port on each root).
set -eu
[ $# -ge 4 ] || { echo "usage: handheld-root.sh ARCH ROOT DIR [VAR=VALUE...] PROGRAM [ARG...]" >&2; exit 2; }
arch=$1 root=$(cd "$2" && pwd -P) dir=$3
shift 3
case $arch in
    armhf|arm64|aarch64)
        cd "$dir"
        exec env QEMU_LD_PREFIX="$root" "$@" ;;
    amd64|x86_64) ;;
    *) echo "handheld-root.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

# inside PATH: PATH as the chrooted program sees it.
inside() { printf '%s' "$1" | sed "s|$root/|/|g"; }
dir=$(inside "$(cd "$dir" && pwd -P)/")
n=$#
while [ "$n" -gt 0 ]; do
    arg=$(inside "$1")
    shift
    set -- "$@" "$arg"
    n=$((n - 1))
done
mkdir -p "$root/proc" "$root/dev" "$root/tmp"
if ! unshare --mount true 2>/dev/null; then
    echo "handheld-root.sh: cannot make a mount namespace (unshare --mount): not root?" >&2
    exit 125
fi
# Bash's process substitution (Brax.sh's log) needs /dev/fd, that is /proc.
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount sh -c '
    root=$1 dir=$2
    shift 2
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" &&
        exec chroot "$root" /usr/bin/env -C "$dir" "$@"' sh "$root" "$dir" "$@"
