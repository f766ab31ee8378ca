#!/bin/sh
# test_install.sh -- installs a build into a scratch DESTDIR under a prefix
# with a space in it and checks what a packager and a player get: the
# installed files and menu entry, the launcher's per-user directory, data
# link, environment and exit status (with a stand-in game in a copy of the
# tree), and one headless run of the real installed game until it has
# written its default high-score table (play_headless.sh).
#
# Usage: test_install.sh CMAKE BUILD_DIR SOURCE_DIR   (CTest runs it; the
# build's brax target must be built)
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR" >&2
    exit 2
fi
cmake=$1
build=$2
source=$3

# The launcher must see none of the caller's settings unless a case sets them.
unset XDG_DATA_HOME SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax install.XXXXXX") || exit 1
tmp=$(cd -P -- "$tmp" && pwd -P)
cleanup() {
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$source/tests/package/checks.sh"
show() {
    echo "--- $1:" >&2
    cat -- "$1" >&2 2>/dev/null
}

# --- install ---------------------------------------------------------------

prefix="/opt/my games"
stage="$tmp/stage root"
if ! DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    show "$tmp/install.log"
    echo "FAIL: cmake --install" >&2
    exit 1
fi
root=$stage$prefix
echo "installed into $root"

check "launcher installed and executable" test -x "$root/bin/brax"
check "game installed and executable under libexec" test -x "$root/libexec/brax/brax"
check "data tree installed as in the source" diff -r "$source/data" "$root/share/brax/data"
check "manual page installed, of this version" cmp -s "$build/packaging/brax.6" "$root/share/man/man6/brax.6"
check "manual page names the version" grep -q "\"brax $(cat "$source/VERSION")\"" "$root/share/man/man6/brax.6"
check "AppStream metadata installed under its component ID" \
    cmp -s "$source/packaging/brax.metainfo.xml" "$root/share/metainfo/org.example.brax.metainfo.xml"
check "scalable icon installed" cmp -s "$source/packaging/brax.svg" "$root/share/icons/hicolor/scalable/apps/brax.svg"

# PNG signature, IHDR of 48 x 48, 8 bits, colour type 6 (RGBA).
png=$root/share/icons/hicolor/48x48/apps/brax.png
header=$(od -An -tx1 -N26 "$png" 2>/dev/null | tr -s ' \n' ' ')
check "48x48 RGBA PNG icon installed" test "$header" = \
    " 89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52 00 00 00 30 00 00 00 30 08 06 "

desktop=$root/share/applications/brax.desktop
check "menu entry installed" test -f "$desktop"
if command -v desktop-file-validate >/dev/null 2>&1; then
    check "menu entry passes desktop-file-validate" desktop-file-validate "$desktop"
else
    fail "desktop-file-validate is missing (Debian package desktop-file-utils; make deps installs it)"
fi
# The entry's command and icon name what was installed.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" 2>/dev/null)
icon=$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null)
check "menu entry runs the installed launcher" test -n "$exec_line" -a -x "$root/bin/$exec_line"
check "menu entry's icon is installed in both sizes" \
    test -n "$icon" -a -f "$root/share/icons/hicolor/48x48/apps/$icon.png" \
    -a -f "$root/share/icons/hicolor/scalable/apps/$icon.svg"

# --- the launcher, with a stand-in game ---------------------------------------
#
# A copy of the installed launcher in a tree of its own, whose "game" writes
# down where it runs, what data it sees and its environment, leaves a
# high-score file in its working directory and ends with FAKE_STATUS.

fake="$tmp/fake prefix"
mkdir -p "$fake/bin" "$fake/libexec/brax" "$fake/share/brax/data" "$tmp/old data" "$tmp/links"
cp "$root/bin/brax" "$fake/bin/brax"
echo installed >"$fake/share/brax/data/marker"
echo old >"$tmp/old data/marker"
cat >"$fake/libexec/brax/brax" <<'EOF'
#!/bin/sh
{
    echo "pwd=$(pwd -P)"
    echo "marker=$(cat data/marker 2>/dev/null)"
    echo "scaling=${SDL12COMPAT_WINDOW_SCALING-unset}"
    echo "method=${SDL12COMPAT_SCALE_METHOD-unset}"
    echo "args=$#:$*"
} >"$FAKE_REPORT"
echo table >brax-hiscore.dat
exit "${FAKE_STATUS:-0}"
EOF
chmod +x "$fake/libexec/brax/brax"
fake_data=$fake/share/brax/data
report=$tmp/report
launcher=$fake/bin/brax

# launch HOME [VAR=value...]: runs $launcher with two arguments; sets status.
launch() {
    launch_home=$1
    shift
    rm -f -- "$report"
    env HOME="$launch_home" FAKE_REPORT="$report" "$@" "$launcher" "first arg" second \
        >"$tmp/out" 2>"$tmp/err"
    status=$?
}
reported() { grep -qxF -- "$1" "$report" 2>/dev/null; }
links_to() { [ -L "$1" ] && [ "$(readlink -- "$1")" = "$2" ]; }

# A first start: the per-user directory is made, data linked, the game run
# there with the scaling defaults and its arguments.
h="$tmp/home one"
user="$h/.local/share/brax"
launch "$h"
check "first start: status 0" test "$status" -eq 0
check "first start: game runs in the per-user directory" reported "pwd=$user"
check "first start: data links to the installed tree" links_to "$user/data" "$fake_data"
check "first start: game sees the installed data" reported "marker=installed"
check "first start: high-score file lands in the per-user directory" test -f "$user/brax-hiscore.dat"
check "first start: the window's scaling left to the game" reported "scaling=unset"
check "first start: nearest-neighbour scaling" reported "method=nearest"
check "first start: arguments passed on" reported "args=2:first arg second"
check "first start: nothing on stderr" test ! -s "$tmp/err"

# Again, with the link already right: nothing changes, and no link is made
# inside the data tree (what ln -s without -n would do).
launch "$h"
check "second start: status 0" test "$status" -eq 0
check "second start: link kept" links_to "$user/data" "$fake_data"
check "second start: no link made inside the data tree" test ! -e "$fake_data/data" -a ! -L "$fake_data/data"
check "second start: high-score file kept" test "$(cat "$user/brax-hiscore.dat")" = table

# The game's exit status is the launcher's.
for s in 1 2 42; do
    launch "$h" FAKE_STATUS=$s
    check "exit status $s passed through" test "$status" -eq "$s"
done

# Scaling values the player set win.
launch "$h" SDL12COMPAT_WINDOW_SCALING=2 SDL12COMPAT_SCALE_METHOD=linear
check "player's window scaling kept" reported "scaling=2"
check "player's scale method kept" reported "method=linear"

# XDG_DATA_HOME, when absolute, holds the per-user directory; a relative
# one is ignored as the XDG rules say.
h="$tmp/home two"
launch "$h" XDG_DATA_HOME="$tmp/xdg data"
check "XDG_DATA_HOME: game runs below it" reported "pwd=$tmp/xdg data/brax"
check "XDG_DATA_HOME: data linked there" links_to "$tmp/xdg data/brax/data" "$fake_data"
check "XDG_DATA_HOME: HOME left alone" test ! -e "$h/.local"
launch "$h" XDG_DATA_HOME=relative/dir
check "relative XDG_DATA_HOME ignored" reported "pwd=$h/.local/share/brax"

# Stale links, to another tree or to nothing, are replaced; the tree the old
# link pointed at is left as it was.
h="$tmp/home three"
user="$h/.local/share/brax"
mkdir -p "$user"
ln -s "$tmp/old data" "$user/data"
launch "$h"
check "link to another tree: replaced" links_to "$user/data" "$fake_data"
check "link to another tree: game sees the installed data" reported "marker=installed"
check "link to another tree: that tree untouched" \
    sh -c '[ "$(cat "$1/marker")" = old ] && [ ! -e "$1/data" ] && [ ! -L "$1/data" ]' sh "$tmp/old data"
rm -f "$user/data"
ln -s "$tmp/removed install/share/brax/data" "$user/data"
launch "$h"
check "dangling link: replaced" links_to "$user/data" "$fake_data"
check "dangling link: game runs" test "$status" -eq 0

# A real directory the player made is theirs: used, kept, and said so.
h="$tmp/home four"
user="$h/.local/share/brax"
mkdir -p "$user/data"
echo mine >"$user/data/marker"
launch "$h"
check "own data directory: game runs with it" reported "marker=mine"
check "own data directory: kept as a directory" test -d "$user/data" -a ! -L "$user/data"
check "own data directory: noted on stderr" grep -q "own data directory" "$tmp/err"

# Anything else in the way stops the launcher before the game.
h="$tmp/home five"
user="$h/.local/share/brax"
mkdir -p "$user"
echo notes >"$user/data"
launch "$h"
check "a file named data: status 1" test "$status" -eq 1
check "a file named data: game not started" test ! -e "$report"
check "a file named data: file kept" test "$(cat "$user/data")" = notes
check "a file named data: said on stderr" test -s "$tmp/err"

# Started through a link to the launcher, or from PATH.
h="$tmp/home six"
ln -s "$fake/bin/brax" "$tmp/links/brax"
launcher=$tmp/links/brax
launch "$h"
check "through a link: finds its installation" reported "marker=installed"
launcher=brax
launch "$h" PATH="$tmp/links:$PATH"
check "from PATH: finds its installation" reported "marker=installed"
launcher=$fake/bin/brax

# Without HOME or XDG_DATA_HOME there is no place for the table.
rm -f -- "$report"
(
    unset HOME
    FAKE_REPORT=$report "$launcher" >"$tmp/out" 2>"$tmp/err"
)
status=$?
check "no HOME: status 1 and the game not started" test "$status" -eq 1 -a ! -e "$report"

# A tree without the game.
mkdir -p "$tmp/empty prefix/bin"
cp "$root/bin/brax" "$tmp/empty prefix/bin/brax"
launcher="$tmp/empty prefix/bin/brax"
launch "$tmp/home seven"
check "no game installed: status 127 with a message" test "$status" -eq 127 -a -s "$tmp/err"
launcher=$fake/bin/brax

# --- the real game, headless ----------------------------------------------

if ! sh "$source/tests/package/play_headless.sh" "$root/bin/brax" "$tmp/home real" "$root/share/brax/data"; then
    fail "the installed game, headless"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install checks passed"
