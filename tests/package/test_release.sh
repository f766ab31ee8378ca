#!/bin/sh
# test_release.sh -- make test-release: the release is whole, of one
# version, and reproducible:
#
# - make release twice: the same SHA256SUMS, naming each artefact once;
# - every artefact carries the version of the VERSION file: the source
#   tarball's folder and VERSION, the package's version, the port README,
#   brax.exe's manifest, the site's manifest and service worker, the Linux
#   tarball's README.txt; each
#   archive unpacks to the one folder it is named after, but the port zip
#   (the port manager's layout: Brax.sh and brax/ at the top);
# - the Linux tarball, unpacked under a path with a space inside a bare
#   Debian 11 amd64 root (glibc 2.31, SDL 2 and what it needs, a shell
#   and its tools: build-arm/bare-amd64 of make handheld; no SDL 1.2,
#   SDL_image, SDL_mixer, libpng or libstdc++), started by its launcher
#   there: the game reaches the title with its music and writes its
#   80-byte table under XDG_DATA_HOME, with the tarball's SDL 1.2 and the
#   root's SDL 2 and C library, and no SDL_image, SDL_mixer, libpng or
#   libstdc++ of the root's (its Ogg and Vorbis are SDL 2's: the game and
#   its libSDL-1.2 need none); every ELF file needs glibc 2.31 at
#   most; install.sh adds a menu entry desktop-file-validate accepts, and
#   takes it out again;
# - the source tarball, unpacked in a fresh folder with no git, passes
#   make test.
#
# The second release reuses the third-party sources, sysroots and
# prefixes of the first (and of whatever .ci/run built before): inputs,
# not artefacts. Run from a checkout with nothing uncommitted.
set -u
cd "$(dirname "$0")/../.."
root=$(pwd)
. tests/package/checks.sh
version=$(cat VERSION)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax release.XXXXXX") || exit 1
trap 'rm -rf -- "$tmp"' EXIT
trap 'exit 130' INT TERM

make release || { echo "FAIL: the first make release" >&2; exit 1; }
cp dist/SHA256SUMS "$tmp/SHA256SUMS.first"
make release || { echo "FAIL: the second make release" >&2; exit 1; }
check "two releases of one commit are the same, byte for byte" cmp -s "$tmp/SHA256SUMS.first" dist/SHA256SUMS ||
    diff "$tmp/SHA256SUMS.first" dist/SHA256SUMS >&2

want="brax-$version-handheld.zip
brax-$version-linux-x86_64.tar.gz
brax-$version-web.zip
brax-$version-windows-x86_64.zip
brax-$version.tar.gz
brax_${version}_amd64.deb"
check "dist/ holds the release's files and SHA256SUMS" \
    test "$(cd dist && ls | LC_ALL=C sort)" = "$(printf '%s\nSHA256SUMS\n' "$want" | LC_ALL=C sort)" ||
    ls dist >&2
check "SHA256SUMS names each of them once and matches them" \
    sh -c 'cd dist && test "$(cut -d" " -f3 SHA256SUMS | LC_ALL=C sort)" = "$1" && sha256sum --quiet -c SHA256SUMS' \
    - "$(printf '%s\n' "$want" | LC_ALL=C sort)"

# top ARCHIVE: the archive's top-level names, one a line.
top() {
    case $1 in
        *.zip) unzip -Z1 "$1" ;;
        *) tar -tzf "$1" ;;
    esac | sed 's|/.*||' | LC_ALL=C sort -u
}
for name in "brax-$version" "brax-$version-linux-x86_64" "brax-$version-windows-x86_64" "brax-$version-web"; do
    case $name in *-windows-* | *-web) file=dist/$name.zip ;; *) file=dist/$name.tar.gz ;; esac
    check "$file unpacks to its one folder $name" test "$(top "$file")" = "$name" || top "$file" >&2
done
check "the port zip has the port manager's layout" \
    test "$(top "dist/brax-$version-handheld.zip" | paste -sd' ' -)" = "Brax.sh README.md brax cover.png gameinfo.xml port.json screenshot.png" ||
    top "dist/brax-$version-handheld.zip" >&2

# --- the version, artefact by artefact ---------------------------------

mkdir -p "$tmp/u"
tar -C "$tmp/u" -xzf "dist/brax-$version.tar.gz"
src=$tmp/u/brax-$version
check "the source tarball holds no .git" test ! -e "$src/.git"
check "the source tarball's VERSION is $version" test "$(cat "$src/VERSION")" = "$version"
check "the package's version is $version" test "$(dpkg-deb -f "dist/brax_${version}_amd64.deb" Version)" = "$version"
unzip -q -d "$tmp/port" "dist/brax-$version-handheld.zip" README.md
unzip -q -d "$tmp/win" "dist/brax-$version-windows-x86_64.zip" "brax-$version-windows-x86_64/brax.exe"
unzip -q -d "$tmp/web" "dist/brax-$version-web.zip" "brax-$version-web/sw.js" "brax-$version-web/manifest.webmanifest"
tar -C "$tmp" -xzf "dist/brax-$version-linux-x86_64.tar.gz" "brax-$version-linux-x86_64/README.txt"
check "the histories, the port README, brax.exe's manifest, the site and the Linux README name $version" \
    sh tests/package/versions.sh . "$tmp/port/README.md" "$tmp/win/brax-$version-windows-x86_64/brax.exe" \
    "$tmp/web/brax-$version-web/sw.js" "$tmp/web/brax-$version-web/manifest.webmanifest" \
    "$tmp/brax-$version-linux-x86_64/README.txt"

# --- the Linux tarball on a bare old root ------------------------------

bare=$root/build-arm/bare-amd64
lib=$bare/usr/lib/x86_64-linux-gnu
# (SDL 2's sound libraries bring Ogg and Vorbis to the root: the game must
# not take them from there, below.)
absent=$(cd "$lib" && ls -- libSDL-1.2* libSDL_image* libSDL_mixer* libpng* libstdc++* 2>/dev/null)
check "the bare root has SDL 2 and none of the libraries the tarball brings${absent:+ (it has: $absent)}" \
    sh -c 'ls "$1"/libSDL2-2.0.so.0 >/dev/null && test -z "$2"' - "$lib" "$absent"
play=$(mktemp -d "$bare/tmp/brax linux.XXXXXX")
# shellcheck disable=SC2064 # the folder is fixed now
trap "rm -rf -- '$tmp' '$play'" EXIT
tar -C "$play" -xzf "dist/brax-$version-linux-x86_64.tar.gz"
linux=$play/brax-$version-linux-x86_64
check "every ELF file of the Linux tarball needs glibc 2.31 at most" sh tests/handheld/glibc.sh "$linux" 2.31
mkdir -p "$play/home" "$play/elsewhere"
(
    timeout -s KILL 300 sh tools/handheld-root.sh amd64 "$bare" "$play/elsewhere" HOME="$play/home" \
        XDG_DATA_HOME="$play/xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$linux/brax" >"$play/out" 2>&1
    echo $? >"$play/status"
) &
table=$play/xdg/brax/brax-hiscore.dat
# The game: the process working in the table's folder. At the title the
# table is written and the streamed music keeps its file open.
game= tries=0
while [ "$tries" -lt 1200 ] && [ ! -e "$play/status" ]; do
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/cwd" 2>/dev/null)" = "$play/xdg/brax" ] && game=${p#/proc/}
    done
    if [ -n "$game" ] && [ -s "$table" ] && ls -l "/proc/$game/fd" 2>/dev/null | grep -q "/data/music/spar.ogg$"; then
        break
    fi
    sleep 0.1; tries=$((tries + 1))
done
check "the launcher, run on the bare root, reaches the title with its music" \
    sh -c 'ls -l "/proc/$1/fd" | grep -q "/data/music/spar.ogg$"' - "${game:-none}" || cat "$play/out" >&2
check "its table is 80 bytes under XDG_DATA_HOME/brax" test "$(wc -c <"$table" 2>/dev/null)" = 80
check "it runs the tarball's SDL 1.2 with the root's SDL 2 and glibc 2.31" \
    sh -c 'grep -qF " $2/game/lib/libSDL-1.2.so.0" "/proc/$1/maps" &&
           grep -Eq " $3/(usr/)?lib/x86_64-linux-gnu/libSDL2-2\.0\.so\.0" "/proc/$1/maps" &&
           grep -Eq " $3/lib/x86_64-linux-gnu/libc-2\.31\.so$" "/proc/$1/maps"' \
    - "${game:-none}" "$linux" "$bare" || grep "\.so" "/proc/$game/maps" >&2
check "it maps no SDL_image, SDL_mixer, libpng or libstdc++ of the system" \
    sh -c '! grep -E "/lib(SDL_image|SDL_mixer|png|stdc\+\+)[^/]*$" "/proc/$1/maps"' - "${game:-none}"
# Ogg and Vorbis are in the root as SDL 2's (its PulseAudio's libsndfile)
# and mapped with it. The game's own decoding is linked into the game,
# which needs nothing but the C library and SDL 1.2, which opens SDL 2
# when it starts.
needed=$(for f in "$linux/game/brax" "$linux/game/lib/libSDL-1.2.so.0"; do readelf -d "$f"; done |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | LC_ALL=C sort -u | paste -sd' ' -)
check "the game and its libSDL-1.2 need only the C library's libraries and SDL 1.2 ($needed)" \
    sh -c 'for lib in $1; do case $lib in libc.so.6|libm.so.6|libdl.so.2|libpthread.so.0|librt.so.1|ld-linux-x86-64.so.2|libSDL-1.2.so.0) ;; *) exit 1 ;; esac; done' - "$needed"
[ -z "$game" ] || kill -KILL "$game" 2>/dev/null
wait

apps=$play/home/.local/share/applications
check "install.sh adds a menu entry" env HOME="$play/home" sh "$linux/install.sh"
check "desktop-file-validate accepts it" desktop-file-validate "$apps/brax.desktop"
check "its entry starts the launcher where it is" grep -qF "Exec=\"$linux/brax\"" "$apps/brax.desktop"
check "install.sh --remove takes the entry and icon out" sh -c \
    'HOME=$1 sh "$2/install.sh" --remove && test ! -e "$3/brax.desktop" &&
     test ! -e "$1/.local/share/icons/hicolor/scalable/apps/brax.svg"' - "$play/home" "$linux" "$apps"

# --- the source tarball builds and passes its tests ---------------------

echo "== make test in the unpacked source tarball ($src)"
check "make test passes in the source tarball" make -C "$src" test

[ "$failures" -eq 0 ] || { echo "test_release.sh: $failures failed" >&2; exit 1; }
echo "test_release.sh: all passed"
