#!/bin/sh
# install-arm.sh ARCH... -- what the ARM builds need on this Debian 12
# machine, for each ARCH (armhf, arm64): the architecture added to dpkg,
# the cross compilers (crossbuild-essential-ARCH), qemu-user, and qemu's
# binfmt handlers registered with the kernel, so that an ARM program runs
# here like any other (the tests start some from scripts and from
# system()). Only what is missing is installed; the package lists are
# fetched only then. `make arm` calls it; the ARM libraries themselves go
# into a sysroot per architecture (tools/sysroot.sh), not onto the
# machine.
set -eu
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
APT="apt-get -o DPkg::Lock::Timeout=600"

update=no
for arch in "$@"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        echo "install-arm: adding the $arch architecture to dpkg"
        $SUDO dpkg --add-architecture "$arch"
        update=yes
    fi
    # The sysroot is planned from the ARCH package lists.
    apt-cache show "libc6:$arch" >/dev/null 2>&1 || update=yes
done

missing=""
for p in qemu-user qemu-user-binfmt $(for a in "$@"; do echo "crossbuild-essential-$a"; done); do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
if [ -n "$missing" ] || [ "$update" = yes ]; then
    $SUDO $APT update -qq
fi
if [ -n "$missing" ]; then
    echo "install-arm: installing:$missing"
    DEBIAN_FRONTEND=noninteractive $SUDO $APT install -y -qq --no-install-recommends $missing
fi

# qemu-user-binfmt leaves the registration to systemd-binfmt, which does
# not run in a container or before a reboot: register the two handlers
# from the same files when the kernel does not know them.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$binfmt" || {
        echo "install-arm: cannot mount $binfmt; ARM programs cannot be run here" >&2
        exit 1
    }
fi
for arch in "$@"; do
    case $arch in
        armhf) cpu=arm ;;
        arm64) cpu=aarch64 ;;
        *) echo "install-arm: unknown architecture $arch" >&2; exit 1 ;;
    esac
    if [ ! -e "$binfmt/qemu-$cpu" ]; then
        echo "install-arm: registering qemu-$cpu with binfmt_misc"
        $SUDO sh -c "cat /usr/lib/binfmt.d/qemu-$cpu.conf >$binfmt/register"
    elif ! grep -qx enabled "$binfmt/qemu-$cpu"; then
        $SUDO sh -c "echo 1 >$binfmt/qemu-$cpu"
    fi
done
