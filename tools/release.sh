#!/bin/sh
# release.sh DIST -- make release: every artefact of the version in the
# VERSION file, built afresh from the committed tree, into the folder
# DIST (emptied first), with their checksums:
#
#   brax-VERSION.tar.gz                the source (git archive of HEAD)
#   brax_VERSION_amd64.deb             the Debian package (make deb)
#   brax-VERSION-handheld.zip          the port zip (make handheld)
#   brax-VERSION-windows-x86_64.zip    the Windows zip (make windows)
#   brax-VERSION-linux-x86_64.tar.gz   the game for any x86-64 Linux: the
#                                      port's x86-64 build with the
#                                      launcher (tools/linux-tarball.sh)
#   brax-VERSION-web.zip               the static site (make web)
#   SHA256SUMS
#
# Each archive unpacks to one folder named after itself, but the port
# zip, whose layout is the port manager's. The game's build folders are
# removed first, so every artefact is built again; the third-party
# sources, sysroots and prefixes are kept: they are inputs, built once.
# SOURCE_DATE_EPOCH is the commit's time, so the same commit gives the
# same bytes. One line per artefact says how long it took; a failed
# step shows the end of its log (all of it in build-release/logs/). Run
# from a checkout with nothing uncommitted (docs/releasing.md).
set -eu
[ $# -eq 1 ] || { echo "usage: release.sh DIST" >&2; exit 2; }
: "${THIRDPARTY_SOURCES:?release.sh needs THIRDPARTY_SOURCES, the third-party sources (make release sets it)}"
cd "$(dirname "$0")/.."
root=$(pwd)
version=$(cat VERSION)

if ! git rev-parse --verify -q HEAD >/dev/null; then
    echo "release.sh: a release is made from a git checkout (its source is git archive's)" >&2
    exit 1
fi
if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    echo "release.sh: the tree has changes that are not committed; a release is made from a commit:" >&2
    git status --short >&2
    exit 1
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

case $1 in
    '' | / | . | ..) echo "release.sh: refusing to empty '$1'" >&2; exit 2 ;;
esac
rm -rf -- "$1" build-release
mkdir -p -- "$1" build-release/logs
dist=$(cd "$1" && pwd)
logs=$root/build-release/logs
stage=$root/build-release/stage
echo "release: brax $version, commit $(git rev-parse --short HEAD), into $dist"

# step NAME COMMAND...: runs COMMAND with its output in $logs/NAME.log
# and says how long it took.
step() {
    name=$1
    shift
    started=$(date +%s)
    if ! "$@" >"$logs/$name.log" 2>&1; then
        tail -n 40 "$logs/$name.log" >&2
        echo "release: $name failed (its log: $logs/$name.log)" >&2
        exit 1
    fi
    echo "release: $name ($(($(date +%s) - started)) s)"
}

# A folder of the stage as DIST/NAME.zip, whose one folder is NAME.
zip_folder() {
    sh tools/pack-zip.sh "$stage" "$dist/$1.zip"
    rm -rf "$stage"
}

source_tarball() {
    git archive --format=tar --prefix="brax-$version/" HEAD | gzip -n -9 >"$dist/brax-$version.tar.gz"
}

deb() {
    make deb
    cp "build-deb/brax_${version}_amd64.deb" "$dist/"
}

handheld() {
    rm -rf build-arm/handheld-*
    make handheld
    cp build-arm/brax.zip "$dist/brax-$version-handheld.zip"
}

linux() {
    sh tools/linux-tarball.sh build-arm/handheld-amd64 "$THIRDPARTY_SOURCES" \
        "$dist/brax-$version-linux-x86_64.tar.gz"
}

windows() {
    rm -rf build-windows/game
    make windows
    rm -rf "$stage" && mkdir -p "$stage"
    (cd "$stage" && unzip -q "$root/build-windows/brax-windows-x86_64.zip" && mv brax "brax-$version-windows-x86_64")
    zip_folder "brax-$version-windows-x86_64"
}

web() {
    rm -rf build-web/game build-web/site
    make web
    rm -rf "$stage" && mkdir -p "$stage"
    cp -R build-web/site "$stage/brax-$version-web"
    zip_folder "brax-$version-web"
}

step "brax-$version.tar.gz" source_tarball
step "brax_${version}_amd64.deb" deb
step "brax-$version-handheld.zip" handheld
step "brax-$version-linux-x86_64.tar.gz" linux
step "brax-$version-windows-x86_64.zip" windows
step "brax-$version-web.zip" web

(cd "$dist" && sha256sum -- brax* >SHA256SUMS)
echo "release: $dist/SHA256SUMS:"
cat "$dist/SHA256SUMS"
