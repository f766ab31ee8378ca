#!/bin/sh
# versions.sh SOURCE [FILE...] -- the release's version, written once in
# SOURCE/VERSION, is the one every history and artefact carries:
#
# - the releases of NEWS.md (the players' list), of the AppStream
#   metadata (packaging/brax.metainfo.xml) and of debian/changelog are the
#   same, newest first, the newest VERSION's, with the same dates in the
#   first two;
# - each FILE (a configured man page, manifest, the site's worker...)
#   names VERSION and has no version placeholder left unfilled.
#
# Called by CTest (make test) with the build's configured files, and by
# the package, handheld, browser and Windows suites with theirs.
set -u
source=$1
shift
. "$(dirname "$0")/checks.sh"

version=$(cat "$source/VERSION")
check "VERSION holds one version, MAJOR.MINOR.PATCH ($version)" \
    sh -c 'printf "%s\n" "$1" | grep -qxE "[0-9]+\.[0-9]+\.[0-9]+"' - "$version"

# VERSION DATE lines, newest first, of each history.
news=$(sed -n 's/^## \([0-9][0-9.]*\) (\([0-9-]*\))$/\1 \2/p' "$source/NEWS.md")
appstream=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' \
    "$source/packaging/brax.metainfo.xml")
debian=$(sed -n 's/^brax (\([^)]*\)) .*/\1/p' "$source/debian/changelog")

newest() { printf '%s\n' "$1" | head -n 1 | cut -d' ' -f1; }
check "NEWS.md's newest release is $version" test "$(newest "$news")" = "$version"
check "NEWS.md and the AppStream metadata list the same releases and dates" \
    test "$news" = "$appstream" || printf 'NEWS.md:\n%s\nAppStream:\n%s\n' "$news" "$appstream" >&2
check "debian/changelog lists the same releases" \
    test "$(printf '%s\n' "$news" | cut -d' ' -f1)" = "$debian" ||
    printf 'NEWS.md:\n%s\ndebian/changelog:\n%s\n' "$news" "$debian" >&2

for file in "$@"; do
    check "$file names $version" grep -qF "$version" "$file"
    check "$file has no version placeholder left" sh -c '! grep -qE "@(PROJECT_)?VERSION@" "$1"' - "$file"
done

[ "$failures" -eq 0 ] || { echo "versions.sh: $failures failed" >&2; exit 1; }
