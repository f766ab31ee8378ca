#!/bin/sh
# test_deb.sh -- builds the Debian package (make deb, into build-deb/) and
# checks what a distribution and a player get from it: lintian reports no
# error and no warning, the unpacked package holds the game where Debian's
# games go with its menu entry, icons, manual page, AppStream metadata and
# copyright, and its launcher, unpacked into a scratch root with
# `dpkg-deb -x`, starts the game headless with a scratch HOME up to the
# title, where it writes the player's high-score table.
#
# Usage: test_deb.sh   (.ci/run runs it after make test). DEB_BUILD_OPTIONS
# is passed on to the package build.
set -u
cd "$(dirname "$0")/../.."
source=$(pwd -P)

. tests/package/checks.sh

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax deb.XXXXXX") || exit 1
tmp=$(cd -P -- "$tmp" && pwd -P)
trap 'rm -rf -- "$tmp"' EXIT
trap 'exit 130' INT TERM

# --- build ---------------------------------------------------------------

if ! make deb >"$tmp/build.log" 2>&1; then
    tail -n 60 "$tmp/build.log" >&2
    echo "FAIL: make deb" >&2
    exit 1
fi
echo "ok: make deb"
changes=$(ls build-deb/brax_*.changes 2>/dev/null | head -n 1)
deb=$(ls build-deb/brax_*.deb 2>/dev/null | head -n 1)
if [ -z "$changes" ] || [ -z "$deb" ]; then
    fail "make deb left no brax_*.changes and brax_*.deb in build-deb/"
    exit 1
fi

# --- lintian ---------------------------------------------------------------
#
# Every tag of severity warning or error fails; the others are shown.

lintian --info --display-level '>=info' "$changes" >"$tmp/lintian.out" 2>&1
lintian_status=$?
cat "$tmp/lintian.out"
check "lintian ran" test "$lintian_status" -eq 0 -o "$lintian_status" -eq 2
check "lintian: no errors or warnings" sh -c '! grep -q "^[EW]: " "$1"' sh "$tmp/lintian.out"

# --- the unpacked package --------------------------------------------------

root=$tmp/root
if ! dpkg-deb -x "$deb" "$root"; then
    fail "dpkg-deb -x $deb"
    exit 1
fi
check "launcher in /usr/games" test -x "$root/usr/games/brax"
check "game under /usr/libexec/brax" test -x "$root/usr/libexec/brax/brax"
check "data in /usr/share/games/brax as in the source" diff -r "$source/data" "$root/usr/share/games/brax"
check "nothing else on PATH" test "$(ls "$root/usr/games")" = brax -a ! -e "$root/usr/bin"
check "menu entry" desktop-file-validate "$root/usr/share/applications/brax.desktop"
check "48x48 and scalable icons" \
    test -f "$root/usr/share/icons/hicolor/48x48/apps/brax.png" -a -f "$root/usr/share/icons/hicolor/scalable/apps/brax.svg"
check "manual page brax.6" test -f "$root/usr/share/man/man6/brax.6.gz"
check "the package's version is the release's ($(cat VERSION))" \
    test "$(dpkg-deb -f "$deb" Version)" = "$(cat VERSION)"
gzip -dc "$root/usr/share/man/man6/brax.6.gz" >"$tmp/brax.6"
check "the package's manual page and histories agree with VERSION" \
    sh tests/package/versions.sh . "$tmp/brax.6"
check "AppStream metadata passes appstreamcli validate" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.brax.metainfo.xml"
# The README's links into docs/ name pages the package carries (Debian
# compresses the larger ones: name.md.gz).
missing_docs=$(grep -o '](docs/[^)#]*' "$source/README.md" | sed 's/^](//' | sort -u | while read -r page; do
    [ -e "$root/usr/share/doc/brax/$page" ] || [ -e "$root/usr/share/doc/brax/$page.gz" ] || echo "$page"
done)
check "the README's pages in docs/ installed beside it${missing_docs:+ (missing: $missing_docs)}" test -z "$missing_docs"
check "machine-readable copyright" \
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/brax/copyright"

# --- the unpacked launcher, headless ---------------------------------------

check "the unpacked launcher reaches the title and writes the table under HOME" \
    sh tests/package/play_headless.sh "$root/usr/games/brax" "$tmp/home" "$root/usr/share/games/brax"
check "nothing written outside the scratch HOME's player directory" \
    test "$(ls -A "$tmp/home")" = .local

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "all package checks passed"
