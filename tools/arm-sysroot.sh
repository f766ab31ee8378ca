#!/bin/sh
# arm-sysroot.sh ARCH DIR -- makes DIR a sysroot for Debian architecture
# ARCH (armhf or arm64): the ARM -dev packages of SDL 1.2, SDL_image,
# SDL_mixer, libpng, Ogg/Vorbis and GoogleTest with every library they
# need at run time, fetched with `apt-get download` and unpacked with
# `dpkg-deb -x`. The cross compiler links against it, and qemu-user runs
# the ARM programs with it as their root for libraries (-L or
# QEMU_LD_PREFIX). Nothing is installed on the machine itself, so the
# -dev packages that cannot be installed beside the machine's own (the
# mixer's libmad0-dev) are no trouble.
#
# The package set is what apt would install on an empty ARCH system, worked
# out by apt itself from the machine's package lists (`dpkg
# --add-architecture ARCH` and `apt-get update` first: tools/install-arm.sh).
# DIR/.packages lists the package versions unpacked; when it already names
# the same set, nothing is done.
set -eu
arch=$1
dir=$2

WANT="libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
libpng-dev libvorbis-dev libogg-dev libgtest-dev"

# The cross toolchain (crossbuild-essential-ARCH) brings its own C and C++
# headers and startup files; the same from the ARM packages would only
# shadow them. The run-time C and C++ libraries stay: qemu needs them.
SKIP="libc6-dev linux-libc-dev libcrypt-dev libnsl-dev libtirpc-dev libc-dev-bin rpcsvc-proto"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# It is emptied before each unpacking: only a directory this script made.
if [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/.packages" ] && [ ! -f "$dir/.unpacking" ]; then
    echo "arm-sysroot.sh: $dir is not empty and was not made by this script" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/brax-sysroot-XXXXXX")
trap 'rm -rf "$work"' EXIT

# apt as if on an empty ARCH machine: an empty dpkg status, ARCH native.
: >"$work/status"
plan() {
    apt-get -s -qq -o Dir::State::status="$work/status" \
        -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
        -o APT::Install-Recommends=false install $WANT
}
if ! plan >"$work/plan" 2>"$work/plan.err"; then
    cat "$work/plan.err" >&2
    echo "arm-sysroot.sh: apt cannot resolve the $arch packages;" \
         "are the $arch package lists there (tools/install-arm.sh)?" >&2
    exit 1
fi
# "Inst NAME (VERSION ORIGIN [ARCH])" -> NAME:ARCH=VERSION
sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*\[\([a-z0-9]*\)\]).*/\1:\3=\2/p' "$work/plan" |
    sort >"$work/list"
for p in $SKIP; do
    grep -v "^$p:" "$work/list" >"$work/list.tmp" || true
    mv "$work/list.tmp" "$work/list"
done
[ -s "$work/list" ] || { echo "arm-sysroot.sh: no packages planned for $arch" >&2; exit 1; }

if [ -f "$dir/.packages" ] && cmp -s "$work/list" "$dir/.packages"; then
    echo "arm-sysroot.sh: $dir is up to date ($(wc -l <"$work/list") packages)"
    exit 0
fi

echo "arm-sysroot.sh: fetching $(wc -l <"$work/list") $arch packages into $dir"
mkdir -p "$work/debs"
# apt fetches as its own user _apt where it can.
chmod 755 "$work"
chown _apt "$work/debs" 2>/dev/null || true
(cd "$work/debs" && apt-get download -qq $(cat "$work/list"))
find "$dir" -mindepth 1 -delete
: >"$dir/.unpacking"
for deb in "$work"/debs/*.deb; do
    dpkg-deb -x "$deb" "$dir"
done

# Programs of the ARM packages are no use here, and a shell or a command
# under DIR would be taken by qemu for the machine's own when an ARM
# program runs one (system(), a test's sh -c).
rm -rf "$dir/bin" "$dir/sbin" "$dir/usr/bin" "$dir/usr/sbin" "$dir/usr/libexec"

# Links to absolute paths (libfoo.so -> /lib/TRIPLET/libfoo.so.1 and the
# like) pointed at the same path inside the sysroot.
find "$dir" -type l | while read -r link; do
    target=$(readlink "$link")
    case $target in
        /*) ln -sfn "$dir$target" "$link" ;;
    esac
done
cp "$work/list" "$dir/.packages"
rm -f "$dir/.unpacking"
echo "arm-sysroot.sh: $dir ready"
