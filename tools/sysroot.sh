#!/bin/sh
# sysroot.sh [-s SUITE] [-k KIND] ARCH DIR -- makes DIR a sysroot for
# Debian architecture ARCH (armhf, arm64, or amd64 for the handheld
# build), fetched with `apt-get download` and unpacked with `dpkg-deb -x`.
# The compiler links against it, and qemu-user runs the ARM programs with
# it as their root for libraries (-L or QEMU_LD_PREFIX); an amd64 root is
# entered with chroot instead. Nothing is installed on the machine itself,
# so -dev packages that cannot be installed beside the machine's own (the
# mixer's libmad0-dev) are no trouble. Called by the Makefile (make arm,
# make handheld, make test-arm).
#
# KIND says what goes in:
#   build (the default)  the ARM -dev packages of SDL 1.2, SDL_image,
#       SDL_mixer, libpng, Ogg/Vorbis and GoogleTest with every library they
#       need at run time: the tested ARM builds (build-arm/ARCH).
#   libc  the C library's -dev packages (libc6-dev and what it pulls in:
#       linux-libc-dev, libcrypt-dev...), and in DIR/cross the same
#       release's C and C++ compilers for ARCH (the machine's amd64
#       packages of them: the cross compilers for ARM, the native ones for
#       amd64), which cmake/linux-sysroot.cmake then uses. With SUITE
#       bullseye: glibc 2.31 and GCC 10, for the handheld build, whose
#       programs must need no newer glibc than handhelds have. The
#       compilers come too because Debian 12's GCC always searches its
#       own glibc 2.36 headers and start files before a --sysroot's, and its
#       libstdc++.a was built against glibc 2.36: linked statically it needs
#       __libc_single_threaded (2.32), stat64 (2.33), pthread_create and
#       __libc_start_main (2.34), _dl_find_object (2.35), arc4random (2.36).
#       Debian 11's GCC 10 with this sysroot gives programs that need
#       GLIBC_2.17 at most (arm64; measured with objdump -T).
#   bare  libsdl2-2.0-0 and what it needs, recursively, nothing else: a
#       handheld's firmware as far as the game can rely on it (glibc and
#       SDL 2), the root the handheld archive is tested in. An amd64 one
#       also gets the shell and tools every firmware has and the start
#       script runs with (bash, dash as /bin/sh, coreutils, grep, sed,
#       diffutils), since the whole port runs inside it under chroot.
#
# SUITE is the Debian release to take the packages from. Without it they
# come from the machine's own package lists (Debian 12: `dpkg
# --add-architecture ARCH` and `apt-get update` first, tools/install-arm.sh).
# With it (bullseye) apt reads a private list of sources and keeps its
# package lists and cache in DIR/../apt-SUITE-A for each architecture A it
# needs (apt drops the lists of architectures a run does not ask for),
# fetched again when a day old; the machine's own apt setup is never
# touched.
#
# The package set is what apt would install on an empty system, worked out
# by apt itself. DIR/.packages lists the package versions unpacked; when it
# already names the same set, nothing is done.
set -eu
suite= kind=build
while getopts s:k: opt; do
    case $opt in
        s) suite=$OPTARG ;;
        k) kind=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { echo "usage: sysroot.sh [-s SUITE] [-k build|libc|bare] ARCH DIR" >&2; exit 2; }
arch=$1
dir=$2
# native: the machine's own architecture (its compilers are not cross
# compilers, its programs run without qemu).
native=no
case $arch in
    armhf) triplet=arm-linux-gnueabihf ;;
    arm64) triplet=aarch64-linux-gnu ;;
    amd64) triplet=x86_64-linux-gnu native=yes ;;
    *) echo "sysroot.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

SKIP=""
case $kind in
    build)
        WANT="libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
              libpng-dev libvorbis-dev libogg-dev libgtest-dev"
        # The cross toolchain (crossbuild-essential-ARCH) brings its own C
        # and C++ headers and startup files; the same from the ARM packages
        # would only shadow them. The run-time C and C++ libraries stay:
        # qemu needs them.
        SKIP="libc6-dev linux-libc-dev libcrypt-dev libnsl-dev libtirpc-dev libc-dev-bin rpcsvc-proto" ;;
    libc) WANT="libc6-dev" ;;
    bare)
        WANT="libsdl2-2.0-0"
        [ $native = no ] || WANT="$WANT bash dash coreutils grep sed diffutils" ;;
    *) echo "sysroot.sh: unknown kind $kind" >&2; exit 2 ;;
esac

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# It is emptied before each unpacking: only a directory this script made.
if [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/.packages" ] && [ ! -f "$dir/.unpacking" ]; then
    echo "sysroot.sh: $dir is not empty and was not made by this script" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/brax-sysroot-XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt fetches as its own user _apt where it can.
chmod 755 "$work"
: >"$work/status"

# apt_for A ARGS...: apt-get ARGS as if on an empty machine of Debian
# architecture A (an empty dpkg status, A native), reading SUITE's package
# lists when there is a SUITE.
apt_for() {
    a=$1
    shift
    if [ -z "$suite" ]; then
        apt-get -o Dir::State::status="$work/status" \
            -o APT::Architecture="$a" -o APT::Architectures::="$a" "$@"
        return
    fi
    state=$(dirname "$dir")/apt-$suite-$a
    # The release and its updates; the machine's keyring
    # (debian-archive-keyring) holds their keys. Not SUITE-security: its
    # package lists can be fetched from here but not its packages (404),
    # and nothing from these sysroots is shipped: they give the old C
    # library's headers and link stubs, the compilers, and the bare
    # handheld's SDL 2.
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.d"
    printf 'deb [arch=%s] http://deb.debian.org/debian %s main\n' \
        "$a" "$suite" "$a" "$suite-updates" >"$state/sources.list"
    if [ -z "$(find "$state/lists/.updated" -mtime -1 2>/dev/null)" ]; then
        echo "sysroot.sh: fetching the $suite package lists for $a"
        apt_for_state "$a" "$state" -qq update
        : >"$state/lists/.updated"
    fi
    apt_for_state "$a" "$state" "$@"
}
apt_for_state() {
    a=$1 state=$2
    shift 2
    apt-get -o Dir::State::status="$work/status" \
        -o APT::Architecture="$a" -o APT::Architectures::="$a" \
        -o Dir::Etc::SourceList="$state/sources.list" \
        -o Dir::Etc::SourceParts="$state/sources.d" -o Dir::State::Lists="$state/lists" \
        -o Dir::Cache="$state/cache" -o APT::Sandbox::User=root "$@"
}

# plan A OUT PACKAGES...: what apt would install on an empty A machine
# for PACKAGES, as NAME:ARCH=VERSION lines in OUT.
plan() {
    a=$1 out=$2
    shift 2
    if ! apt_for "$a" -s -qq -o APT::Install-Recommends=false install "$@" \
            >"$work/plan" 2>"$work/plan.err"; then
        cat "$work/plan.err" >&2
        echo "sysroot.sh: apt cannot resolve the $a packages;" \
             "are the $a package lists there (tools/install-arm.sh)?" >&2
        exit 1
    fi
    # "Inst NAME (VERSION ORIGIN [ARCH])" -> NAME:ARCH=VERSION
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*\[\([a-z0-9]*\)\]).*/\1:\3=\2/p' "$work/plan" |
        sort >"$out"
}

plan "$arch" "$work/list" $WANT
for p in $SKIP; do
    grep -v "^$p:" "$work/list" >"$work/list.tmp" || true
    mv "$work/list.tmp" "$work/list"
done
[ -s "$work/list" ] || { echo "sysroot.sh: no packages planned for $arch" >&2; exit 1; }
: >"$work/cross"
if [ "$kind" = libc ]; then
    # The compilers and their own libraries (libstdc++, libgcc) only: the
    # C library comes from the ARCH packages above, the assembler and
    # linker are the machine's (Debian 11's binutils need private libraries
    # of theirs), and no sanitizer, OpenMP or transactional-memory library
    # is used.
    if [ $native = yes ]; then
        plan amd64 "$work/cross.all" g++
        pattern="^((cpp|gcc|g\+\+)(-[0-9]+)?(-base)?|lib(gcc|stdc\+\+)-[0-9]+-dev):"
        compiler="^g\+\+-[0-9]+:"
    else
        plan amd64 "$work/cross.all" "g++-$triplet"
        pattern="^((cpp|gcc|g\+\+)(-[0-9]+)?-$triplet(-base)?|lib(gcc|stdc\+\+)[-0-9a-z+]*-$arch-cross):"
        compiler="^g\+\+-[0-9]+-$triplet:"
    fi
    grep -E "$pattern" "$work/cross.all" >"$work/cross" || true
    grep -Eq "$compiler" "$work/cross" ||
        { echo "sysroot.sh: no compiler ($compiler) planned" >&2; exit 1; }
fi
cat "$work/list" "$work/cross" >"$work/all"

if [ -f "$dir/.packages" ] && cmp -s "$work/all" "$dir/.packages"; then
    echo "sysroot.sh: $dir is up to date ($(wc -l <"$work/all") packages)"
    exit 0
fi

echo "sysroot.sh: fetching $(wc -l <"$work/all") packages${suite:+ of $suite} into $dir"
mkdir -p "$work/debs" "$work/cross-debs"
chown _apt "$work/debs" "$work/cross-debs" 2>/dev/null || true
(cd "$work/debs" && apt_for "$arch" download -qq $(cat "$work/list"))
if [ -s "$work/cross" ]; then
    (cd "$work/cross-debs" && apt_for amd64 download -qq $(cat "$work/cross"))
fi
find "$dir" -mindepth 1 -delete
: >"$dir/.unpacking"
for deb in "$work"/debs/*.deb; do
    dpkg-deb -x "$deb" "$dir"
done

# Programs of the ARM packages are no use here, and a shell or a command
# under DIR would be taken by qemu for the machine's own when an ARM
# program runs one (system(), a test's sh -c). An amd64 root keeps its
# own: it is entered with chroot, where they are the only ones.
[ $native = yes ] || rm -rf "$dir/bin" "$dir/sbin" "$dir/usr/bin" "$dir/usr/sbin" "$dir/usr/libexec"

# Links to absolute paths (libfoo.so -> /lib/TRIPLET/libfoo.so.1 and the
# like) made relative, to the same file inside DIR: they then hold both
# from outside (the linker, qemu's -L) and inside a chroot.
find "$dir" -type l | while read -r link; do
    target=$(readlink "$link")
    case $target in
        /*) ln -sfnr "$dir$target" "$link" ;;
    esac
done

if [ -s "$work/cross" ]; then
    # GCC finds its own parts relative to where its driver is, so it runs
    # from DIR/cross/usr/bin (TRIPLET-gcc and TRIPLET-g++ there are links
    # to the versioned drivers); a cross GCC runs `as` and `ld` from
    # usr/TRIPLET/bin there, which are the machine's (binutils-TRIPLET), a
    # native one the machine's from PATH.
    mkdir -p "$dir/cross"
    for deb in "$work"/cross-debs/*.deb; do
        dpkg-deb -x "$deb" "$dir/cross"
    done
    if [ $native = no ]; then
        mkdir -p "$dir/cross/usr/$triplet"
        ln -sfn "/usr/$triplet/bin" "$dir/cross/usr/$triplet/bin"
    fi
fi
cp "$work/all" "$dir/.packages"
rm -f "$dir/.unpacking"
echo "sysroot.sh: $dir ready"
