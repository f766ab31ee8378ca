#!/bin/sh
# test_release.sh -- make test-release: the release is whole, of one
# version, and reproducible:
#
# - make release twice: the same SHA256SUMS, naming each artefact once;
# - every artefact carries the version of the VERSION file: the source
#   tarball's folder and VERSION, the package's version, the port README,
#   brax.exe's manifest, the site's manifest and service worker; each
#   archive unpacks to the one folder it is named after, but the port zip
#   (the port manager's layout: Brax.sh and brax/ at the top);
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
for name in "brax-$version" "brax-$version-windows-x86_64" "brax-$version-web"; do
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
check "the histories, the port README, brax.exe's manifest and the site name $version" \
    sh tests/package/versions.sh . "$tmp/port/README.md" "$tmp/win/brax-$version-windows-x86_64/brax.exe" \
    "$tmp/web/brax-$version-web/sw.js" "$tmp/web/brax-$version-web/manifest.webmanifest"

# --- the source tarball builds and passes its tests ---------------------

echo "== make test in the unpacked source tarball ($src)"
check "make test passes in the source tarball" make -C "$src" test

[ "$failures" -eq 0 ] || { echo "test_release.sh: $failures failed" >&2; exit 1; }
echo "test_release.sh: all passed"
