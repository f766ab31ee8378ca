#!/bin/sh
# make-site.sh GAMEBUILD SITE -- writes the playable site: the page
# (web/site/), the game emscripten built in GAMEBUILD (brax.js, .wasm,
# .data) and the icons, into the folder SITE, made afresh. Called by
# `make web`. First checks that the game asks JavaScript for no SDL, SDL_image
# or SDL_mixer function: one left unresolved would be emscripten's own
# JavaScript SDL, not ours (web/check-imports.mjs).
# The home-screen icons of the manifest are packaging/icons' (drawn from the
# desktop icon by brax-assetgen, `make assets`).
# The social card's picture (og:image of index.html) is the 512 px icon by
# a relative address, which works wherever the folder is served; with
# SITE_URL set (the address the site will have, such as
# https://example.org/games/brax/) it becomes absolute, as some chat apps
# want, and the card gets that address as og:url.
# The manifest gets the release's version (the VERSION file). Last, sw.js
# gets the version, the build's hash and the list of the site's files, so
# a new build is a new service worker with a cache of its own.
set -eu
game=$1 site=$2
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(cat "$root/VERSION")

case ${SITE_URL:-} in
'' | http://*/ | https://*/)
    case ${SITE_URL:-} in
    *[\"\<\>\ ]*) echo "make-site.sh: SITE_URL has a character an address cannot: $SITE_URL" >&2; exit 1 ;;
    esac ;;
*) echo "make-site.sh: SITE_URL must be an http:// or https:// address ending in /: $SITE_URL" >&2; exit 1 ;;
esac

for f in brax.js brax.wasm brax.data; do
    [ -s "$game/$f" ] || { echo "make-site.sh: $game/$f is missing: build the game first" >&2; exit 1; }
done
node "$root/web/check-imports.mjs" "$game/brax.wasm" "$game/brax.js"

rm -rf "$site.new"
mkdir -p "$site.new"
cp "$root"/web/site/* "$site.new/"
sed "s/@VERSION@/$version/" "$root/web/site/manifest.webmanifest" > "$site.new/manifest.webmanifest"
cp "$game/brax.js" "$game/brax.wasm" "$game/brax.data" "$site.new/"
# emscripten's file packager names the data package by a random UUID, read
# only by its IndexedDB cache, which the page does not use: a name made of
# the data's own hash stands in, so that the same build gives the same site.
uuid=$(sha256sum "$game/brax.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]{36}\"/\"package_uuid\":\"$uuid\"/" "$site.new/brax.js"
# The icon: the desktop icon, and its 32 x 32 rendering the window uses.
cp "$root/packaging/brax.svg" "$site.new/icon.svg"
cp "$root/data/gfx/icon.png" "$site.new/icon.png"
for size in 192 512; do
    cp "$root/packaging/icons/brax-$size.png" "$site.new/icon-$size.png"
done
if [ -n "${SITE_URL:-}" ]; then
    escaped=$(printf '%s' "$SITE_URL" | sed 's/[&|\\]/\\&/g')
    sed -i -e "s|<meta property=\"og:image\" content=\"|<meta property=\"og:url\" content=\"$escaped\">\n&$escaped|" \
        "$site.new/index.html"
fi
# The build: a hash of every file but the worker, and their names.
build=$(cd "$site.new" && find . -type f ! -name sw.js | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
files=$(cd "$site.new" && find . -type f ! -name sw.js | LC_ALL=C sort | sed 's|^\./||' | paste -sd, - | sed "s/,/', '/g")
sed -e "s/@VERSION@/$version/" -e "s/@BUILD@/$build/" -e "s/@FILES@/$files/" "$root/web/site/sw.js" > "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
echo "make-site.sh: the site is in $site ($(du -sh "$site" | cut -f1))"
