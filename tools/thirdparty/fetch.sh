#!/bin/sh
# fetch.sh SRCDIR -- fills SRCDIR with the sources of the third-party
# libraries that tools/thirdparty/CMakeLists.txt builds, one folder each
# under a fixed name (SDL2, SDL_mixer, zlib, libpng, libogg, libvorbis,
# sdl12-compat, SDL_image), unpacked and ready to copy; the superbuild
# never changes them, so one SRCDIR serves every toolchain.
#
# - Debian 12's source packages, fetched with `apt-get source` (which
#   applies Debian's own patches). The deb-src entries live in a private
#   apt configuration under SRCDIR/.apt: the machine's sources.list and
#   package lists are left alone.
# - sdl12-compat and SDL_image, which Debian's archive does not serve
#   here: the upstream tag archives, from ../shared/web-src/ beside the
#   repository when present, else from upstream; each checked against the
#   sha256 pinned below.
#
# Called by the web and handheld make targets before the superbuild (and
# by hand). Idempotent: a library already unpacked for its line of the
# lists below is kept, and when SRCDIR/.complete names the whole lists
# nothing is done (no network). Needs dpkg-dev for dpkg-source
# (sh tools/install-deps.sh dpkg-dev patch).
set -eu
[ $# -eq 1 ] || { echo "usage: fetch.sh SRCDIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
shared=$(cd "$here/../.." && pwd)/../shared/web-src
mkdir -p "$1"
src=$(cd "$1" && pwd)

# NAME DEBIAN-SOURCE-PACKAGE UPSTREAM-VERSION: the version is checked, so
# a newer upload to bookworm that changes it stops here instead of
# building something else.
DEBIAN_SOURCES="SDL2 libsdl2 2.26.5
SDL_mixer sdl-mixer1.2 1.2.12
zlib zlib 1.2.13
libpng libpng1.6 1.6.39
libogg libogg 1.3.5
libvorbis libvorbis 1.3.7"

# NAME FILE SHA256 URL
TARBALLS="sdl12-compat sdl12-compat-release-1.2.76.tar.gz e889ac9c7e8a6bdfc31972bf1f1254b84882cb52931608bada62e8febbf0270b https://github.com/libsdl-org/sdl12-compat/archive/refs/tags/release-1.2.76.tar.gz
SDL_image SDL_image-release-1.2.12.tar.gz bc81fa6c024c5847256cf0a706c0cd07f36709b82803109fe8037dfc586e203f https://github.com/libsdl-org/SDL_image/archive/refs/tags/release-1.2.12.tar.gz"

want="$DEBIAN_SOURCES
$TARBALLS"
if [ -f "$src/.complete" ] && [ "$(cat "$src/.complete")" = "$want" ]; then
    exit 0
fi

# Two builds may fetch into one shared folder at once: one at a time.
exec 9>"$src/.lock"
flock 9

work=$(mktemp -d "$src/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# $1 NAME, $2 unpacked folder, $3 its line of the lists above: moved into
# place as a whole, so a folder under its final name is always complete,
# and marked with the line, so that a changed line fetches it again.
settle() {
    echo "$3" >"$2/.fetched"
    rm -rf "$src/$1"
    mv "$2" "$src/$1"
    echo "fetch.sh: $src/$1 ready"
}
# $1 NAME, $2 its line: true when SRCDIR/NAME was fetched for that line.
fetched() {
    [ -f "$src/$1/.fetched" ] && [ "$(cat "$src/$1/.fetched")" = "$2" ]
}

apt_ready=no
APT_PRIVATE="-o Dir::Etc::SourceList=$src/.apt/sources.list
    -o Dir::Etc::SourceParts=$src/.apt/sources.list.d
    -o Dir::State::Lists=$src/.apt/lists -o Dir::Cache=$src/.apt/cache
    -o Acquire::Languages=none -o APT::Sandbox::User=$(id -un)"
apt_private() { apt-get -q $APT_PRIVATE "$@"; }
apt_cache() { apt-cache $APT_PRIVATE "$@"; }
apt_update() {
    [ $apt_ready = yes ] && return
    mkdir -p "$src/.apt/sources.list.d" "$src/.apt/lists/partial" "$src/.apt/cache/archives/partial"
    key=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$src/.apt/sources.list" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
EOF
    apt_private update -qq
    apt_ready=yes
}

echo "$DEBIAN_SOURCES" | while read -r name pkg version; do
    fetched "$name" "$name $pkg $version" && continue
    apt_update
    mkdir "$work/$name"
    # The newest version first; an upload the mirror lists but does not
    # serve (seen with bookworm-security) falls back to the next one.
    versions=$(apt_cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u | sort -rV)
    ok=no
    for v in $versions; do
        if (cd "$work/$name" && apt_private source -qq "$pkg=$v"); then ok=yes; break; fi
        echo "fetch.sh: $pkg $v cannot be fetched, trying an older one" >&2
        find "$work/$name" -mindepth 1 -delete
    done
    [ $ok = yes ] || { echo "fetch.sh: no version of $pkg can be fetched" >&2; exit 1; }
    dir=$(find "$work/$name" -mindepth 1 -maxdepth 1 -type d)
    case $(basename "$dir") in
        "$pkg-$version"|"$pkg-$version"[.+~-]*) ;;
        *) echo "fetch.sh: expected $pkg $version, apt gave $(basename "$dir")" >&2; exit 1 ;;
    esac
    settle "$name" "$dir" "$name $pkg $version"
done

echo "$TARBALLS" | while read -r name file sha url; do
    fetched "$name" "$name $file $sha $url" && continue
    if [ -f "$shared/$file" ]; then
        cp "$shared/$file" "$work/$file"
    else
        echo "fetch.sh: $file is not in $shared, downloading $url"
        curl -fsSL -o "$work/$file" "$url"
    fi
    got=$(sha256sum "$work/$file" | cut -d' ' -f1)
    if [ "$got" != "$sha" ]; then
        echo "fetch.sh: $file has sha256 $got, expected $sha" >&2
        exit 1
    fi
    mkdir "$work/$name"
    tar -xzf "$work/$file" -C "$work/$name" --strip-components=1
    settle "$name" "$work/$name" "$name $file $sha $url"
done

echo "$want" >"$src/.complete"
echo "fetch.sh: $src complete"
