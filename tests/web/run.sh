#!/bin/sh
# run.sh WEBBUILD NATIVE_REPLAY -- `make test-web` after the site is built:
#  1. the node build of brax-replay (WEBBUILD/game/tools/brax-replay) plays
#     every golden script of tests/golden and must give its digest byte for
#     byte, as the native build does (tests/golden/check.sh);
#  2. web/serve.mjs serving the site compressed as a static host does
#     (tests/web/compression.mjs), and web/make-site.sh's SITE_URL making
#     the social card's picture address absolute;
#  3. the site in chromium, firefox and webkit in turn
#     (tests/web/test.mjs), against the pictures of the native brax-replay
#     NATIVE_REPLAY;
#  4. the site on chromium's emulated phone, played by touch, and offline
#     (tests/web/touch.mjs), leaving its phone screenshots in
#     WEBBUILD/test-touch;
#  5. Lighthouse's audit of the served site in chromium, its mobile and
#     desktop profiles (tests/web/lighthouse.mjs), its reports left in
#     WEBBUILD/test-lighthouse;
#  6. the site's manifest and service worker name the release's version.
# puppeteer-core and lighthouse come from npm, pinned by
# tests/web/package-lock.json and installed with npm ci when missing or
# older than the lock file. Run from the repository root.
set -u
web=$1 native=$2
here=$(cd "$(dirname "$0")" && pwd)
replay=$web/game/tools/brax-replay
status=0

echo "== the node build of brax-replay plays the golden scripts"
for script in tests/golden/*.replay; do
    name=$(basename "$script" .replay)
    started=$(date +%s)
    if SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy sh tests/golden/check.sh "$replay" "$script" \
        "tests/golden/$name.digest"; then
        echo "ok   golden $name under node ($(($(date +%s) - started)) s)"
    else
        echo "FAIL golden $name under node"
        status=1
    fi
done

if [ ! -d "$here/node_modules/puppeteer-core" ] || [ ! -d "$here/node_modules/lighthouse" ] ||
    [ "$here/package-lock.json" -nt "$here/node_modules" ]; then
    (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund) || exit 1
    touch "$here/node_modules"
fi

echo "== the server compresses as a static host does"
node "$here/compression.mjs" "$web/site" || status=1

echo "== the site built for a known address has an absolute social-card picture"
address=https://example.org/games/brax/
if SITE_URL=$address sh web/make-site.sh "$web/game" "$web/test-site-url" >/dev/null &&
    grep -qF "<meta property=\"og:image\" content=\"${address}icon-512.png\">" "$web/test-site-url/index.html" &&
    grep -qF "<meta property=\"og:url\" content=\"$address\">" "$web/test-site-url/index.html"; then
    echo "ok   og:image and og:url of $address"
else
    echo "FAIL og:image and og:url of $address: $(grep 'og:image\"\|og:url' "$web/test-site-url/index.html" 2>/dev/null)"
    status=1
fi

# The same suite in each engine; the phone tests in chromium alone.
for engine in chromium firefox webkit; do
    echo "== the site in $engine"
    started=$(date +%s)
    node "$here/test.mjs" "$engine" "$web/site" "$native" "$web/test-$engine" || status=1
    echo "     ($engine: $(($(date +%s) - started)) s)"
done

echo "== the site on a phone (chromium)"
node "$here/touch.mjs" "$web/site" "$native" "$web/test-touch" || status=1
for engine in firefox webkit; do
    case $engine in
    firefox) why="desktop Firefox shows a page no touch screen and has no phone emulation" ;;
    webkit) why="WebKitWebDriver sends touch actions as a mouse, and WebKitGTK has no phone emulation" ;;
    esac
    echo "skip the phone tests (tests/web/touch.mjs) in $engine: $why"
done

echo "== Lighthouse's audit of the served site (chromium, mobile and desktop)"
started=$(date +%s)
node "$here/lighthouse.mjs" "$web/site" "$web/test-lighthouse" || status=1
echo "     (Lighthouse: $(($(date +%s) - started)) s)"

echo "== the site's version"
sh "$here/../package/versions.sh" "$here/../.." "$web/site/sw.js" "$web/site/manifest.webmanifest" || status=1
exit $status
