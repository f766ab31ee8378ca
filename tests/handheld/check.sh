#!/bin/sh
# check.sh ARCHIVE ARCH BARE REPLAY -- checks the handheld archive
# (make handheld: the port folder brax/ in brax.zip) the way a handheld
# runs it, for one of its two architectures ARCH (aarch64 or armhf):
#
# - the port's files: port.json parses and names what the folder holds
#   (its script and game folder, its screenshot, this ARCH), gameinfo.xml
#   is well-formed and points at a picture that is there, and the
#   screenshot is a picture of the game (320 x 240 or a multiple, PNG, not
#   one colour);
# - every ELF file needs no glibc newer than 2.30 (glibc.sh);
# - the game folder's files, the game for ARCH built for it and stripped;
# - Brax.sh started headless (SDL's dummy drivers) from elsewhere, by its
#   full path below a folder with spaces and through a link, with qemu-user
#   loading the ARM programs from BARE, a root holding Debian 11's SDL 2
#   and what it needs alone (QEMU_LD_PREFIX): the game reaches its title
#   with the music loaded and writes its 80-byte table inside its folder,
#   and then waits at the title for good and is killed. `uname -m` is
#   answered by a stand-in on PATH, so the script picks ARCH's game;
# - Brax.sh with a stand-in port manager (a control folder found through
#   XDG_DATA_HOME): it sources control.txt, calls get_controls, gives the
#   game the device's pad mapping, sends the output to log.txt, calls
#   pm_finish, and passes the game's exit status on;
# - the golden run tests/golden/level-clear.replay played by REPLAY (the
#   replay tool of the handheld build for ARCH) in BARE with the archive's
#   libraries and data: the same digest as on x86-64.
#
# An ARM program runs here through qemu-user's binfmt handler. `make
# test-arm` runs this for each architecture.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
arch=$2
bare=$(cd "$3" && pwd)
replay=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
case $arch in
    armhf) machine=40 uname=armv7l ;;     # EM_ARM
    aarch64) machine=183 uname=aarch64 ;; # EM_AARCH64
    *) echo "check.sh: ARCH is aarch64 or armhf, not $arch" >&2; exit 2 ;;
esac
export QEMU_LD_PREFIX="$bare"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax handheld.XXXXXX") || exit 1
pid= gpid=
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$gpid" "$pid" 2>/dev/null; fi
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$repo/packaging/checks.sh"
size() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }

# Unpacked as a port manager or a player does, with the permissions the
# archive records (python3 is in every Debian; unzip is not).
card="$tmp/SD card/my games"
mkdir -p "$card" "$tmp/elsewhere" "$tmp/bin"
if ! python3 - "$archive" "$card" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        path = z.extract(info, sys.argv[2])
        mode = (info.external_attr >> 16) & 0o777
        if mode:
            os.chmod(path, mode)
PY
then
    echo "check.sh: cannot unpack $archive" >&2
    exit 1
fi
port="$card/brax"
game="$port/brax"

# 1. The port's files.
check "the archive holds one folder, brax" test "$(ls -A "$card")" = brax
check "port.json names what the folder holds" python3 - "$port" "$arch" <<'PY'
import json, os, sys
port, arch = sys.argv[1], sys.argv[2]
with open(os.path.join(port, "port.json")) as f:
    p = json.load(f)
a = p["attr"]
problems = []
if p["version"] != 2: problems.append("version is not 2")
if p["name"] != "brax.zip": problems.append("name is not the archive's, brax.zip")
if sorted(p["items"]) != sorted(n for n in os.listdir(port) if n in ("Brax.sh", "brax")) \
        or sorted(p["items"]) != ["Brax.sh", "brax"]:
    problems.append("items are not Brax.sh and brax: %r" % p["items"])
for key in ("title", "desc", "inst"):
    if not isinstance(a.get(key), str) or not a[key]: problems.append("no " + key)
for key in ("genres", "porter", "reqs", "arch"):
    if not isinstance(a.get(key), list): problems.append(key + " is not a list")
if arch not in a["arch"]: problems.append("arch does not name " + arch)
if a.get("runtime") is not None: problems.append("runtime is not null for a native game")
if a.get("rtr") is not True: problems.append("not ready to run")
for picture in a["image"].values():
    if not os.path.isfile(os.path.join(port, picture)): problems.append("no " + picture)
for item in p["items"]:
    if not os.path.exists(os.path.join(port, item)): problems.append("no " + item)
print("\n".join(problems), file=sys.stderr)
sys.exit(1 if problems else 0)
PY
check "gameinfo.xml is well-formed and its picture is in the game folder" python3 - "$port" <<'PY'
import os, sys, xml.etree.ElementTree as ET
port = sys.argv[1]
game = ET.parse(os.path.join(port, "gameinfo.xml")).getroot().find("game")
ok = game.findtext("path") == "./Brax.sh" and game.findtext("name") and game.findtext("desc")
image = game.findtext("image") or ""
sys.exit(0 if ok and os.path.isfile(os.path.join(port, image)) else 1)
PY
for picture in "$port/screenshot.png" "$game/screenshot.png"; do
    check "${picture#"$port/"} is a picture of the game" python3 - "$picture" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG")
width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
if width % 320 or height % 240 or width * 3 != height * 4:
    sys.exit("%d x %d is not the game's screen" % (width, height))
# The pixels, decoded: one filter byte per row, then the row; a picture
# of the game has many colours, a blank or failed one a single one.
idat, pos = b"", 8
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = len(raw) // height
rows = {raw[y * stride + 1:(y + 1) * stride] for y in range(height)}
channels = {3: 2, 4: 3, 6: 4}.get(colour, 1) if colour != 2 else 3
pixels = set()
for row in rows:
    step = channels * depth // 8
    pixels.update(row[i:i + step] for i in range(0, len(row), step))
if len(pixels) < 16:
    sys.exit("only %d colours" % len(pixels))
PY
done

# 2. The C library the programs need.
check "every ELF file needs glibc 2.30 at most" sh "$here/glibc.sh" "$port" 2.30

# 3. The game folder.
check "Brax.sh is executable" test -f "$port/Brax.sh" -a -x "$port/Brax.sh"
check "brax.$arch is executable" test -f "$game/brax.$arch" -a -x "$game/brax.$arch"
check "libs.$arch holds SDL 1.2 alone" test "$(ls -A "$game/libs.$arch")" = libSDL-1.2.so.0
for f in data/gfx/game.png data/music/spar.ogg data/sfx/collect.wav \
         licenses/brax-LICENSE licenses/sdl12-compat-LICENSE.txt licenses/SDL_image-COPYING \
         licenses/SDL_mixer-COPYING licenses/zlib-LICENSE licenses/libpng-LICENSE \
         licenses/libogg-COPYING licenses/libvorbis-COPYING; do
    check "$f is there" test -s "$game/$f"
done
check "no high-score table packed" test ! -e "$game/brax-hiscore.dat"
# ELF header: byte 18-19 little-endian e_machine.
elf_machine=$(od -An -tu2 -j18 -N2 "$game/brax.$arch" | tr -d ' ')
check "brax.$arch is built for $arch (ELF machine $machine)" test "$elf_machine" = "$machine"
check "brax.$arch is stripped" sh -c '! grep -qa "\.symtab" "$1"' sh "$game/brax.$arch"
check "brax.$arch loads no library the bare handheld lacks but SDL 1.2" sh -c '
    readelf -d "$1" | sed -n "s/.*(NEEDED).*\[\(.*\)\]/\1/p" | while read -r lib; do
        [ "$lib" = libSDL-1.2.so.0 ] || [ -e "$2/lib/$3/$lib" ] || [ -e "$2/usr/lib/$3/$lib" ] ||
            { echo "needs $lib" >&2; exit 1; }
    done' sh "$game/brax.$arch" "$bare" "$(case $arch in armhf) echo arm-linux-gnueabihf ;; *) echo aarch64-linux-gnu ;; esac)"

# The stand-in for uname -m, so that Brax.sh picks ARCH's game here.
printf '#!/bin/sh\nif [ "$1" = -m ]; then echo %s; else exec /bin/uname "$@"; fi\n' "$uname" >"$tmp/bin/uname"
chmod 755 "$tmp/bin/uname"

# play COMMAND [ENV...]: starts COMMAND in the background from
# $tmp/elsewhere with the variables ENV added, waits for the table, and
# leaves the game's process id in $pid. On its own the start script execs
# the game, so the script's process becomes the game's.
play() {
    command=$1
    shift
    rm -f -- "$game/brax-hiscore.dat" "$tmp/status" "$tmp/pid"
    (
        cd "$tmp/elsewhere" || exit 1
        env PATH="$tmp/bin:$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" \
            "$command" >"$tmp/log" 2>&1 &
        echo $! >"$tmp/pid"
        wait $!
        echo $? >"$tmp/status"
    ) 2>/dev/null &
    tries=0
    while [ ! -s "$tmp/pid" ] && [ "$tries" -lt 100 ]; do
        sleep 0.1; tries=$((tries + 1))
    done
    pid=$(cat "$tmp/pid" 2>/dev/null)
    # The table is written at start-up, before the title; under emulation
    # that takes a few seconds.
    tries=0
    while [ "$tries" -lt 600 ]; do
        [ "$(size "$game/brax-hiscore.dat")" -eq 80 ] && break
        [ -e "$tmp/status" ] && break
        sleep 0.1; tries=$((tries + 1))
    done
    # Still running a second later: waiting at the title, not ended.
    sleep 1
    # The game's process: the script's own when it execs the game, else
    # the script's child.
    gpid=$pid
    if ! tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "brax\.$arch$"; then
        gpid=$(cat "/proc/$pid"/task/*/children 2>/dev/null | tr ' ' '\n' | grep . | head -n 1)
    fi
}
stop() {
    kill -KILL "$gpid" "$pid" 2>/dev/null
    wait 2>/dev/null
    pid= gpid=
}
alive() { [ ! -e "$tmp/status" ] && kill -0 "$gpid" 2>/dev/null; }
show_log() { echo "--- the game's output:" >&2; cat "$tmp/log" >&2; }
# The title's music is streamed: loaded, it keeps its file open. It is
# loaded after the table is written: under emulation that can take
# seconds more, so this waits for it (20 s at most).
music_open() {
    tries=0
    while [ "$tries" -lt 200 ]; do
        if grep -qx "Loaded data/music/spar.ogg" "$1" && ! grep -q "^Error" "$1" &&
            ls -l "/proc/$gpid/fd" 2>/dev/null | grep -q "/data/music/spar.ogg$"; then
            return 0
        fi
        sleep 0.1; tries=$((tries + 1))
    done
    return 1
}

# 4. By its full path, which has spaces, from another directory.
play "$port/Brax.sh" XDG_DATA_HOME="$tmp/no port manager"
check "full path: the 80-byte table is written inside the game's folder" \
    test "$(size "$game/brax-hiscore.dat")" -eq 80
check "full path: nothing written where it was started from" test -z "$(ls -A "$tmp/elsewhere")"
check "full path: the game waits at its title" alive || show_log
check "full path: the title's music is loaded" music_open "$tmp/log" || show_log
check "full path: the game runs in its folder" \
    test "$(readlink "/proc/$gpid/cwd" 2>/dev/null)" = "$(cd "$game" && pwd -P)"
check "full path: the game for $arch runs" \
    sh -c 'tr "\0" "\n" <"/proc/$1/cmdline" | grep -q "brax\.$2$"' sh "$gpid" "$arch"
check "full path: SDL12COMPAT_USE_GAME_CONTROLLERS left to the game" \
    sh -c '! tr "\0" "\n" <"/proc/$1/environ" | grep -q ^SDL12COMPAT_USE_GAME_CONTROLLERS=' sh "$gpid"
check "full path: nearest-pixel scaling, letterboxed" \
    sh -c 'e=$(tr "\0" "\n" <"/proc/$1/environ"); echo "$e" | grep -qx SDL12COMPAT_SCALE_METHOD=nearest &&
           echo "$e" | grep -qx SDL_RENDER_LOGICAL_SIZE_MODE=letterbox' sh "$gpid"
stop

# 5. By a relative path, through a link, with the caller's own setting.
ln -s "../SD card/my games/brax/Brax.sh" "$tmp/elsewhere/start brax"
play "./start brax" SDL12COMPAT_USE_GAME_CONTROLLERS=0 XDG_DATA_HOME="$tmp/no port manager"
check "link: the 80-byte table is written inside the game's folder" \
    test "$(size "$game/brax-hiscore.dat")" -eq 80
check "link: the game waits at its title" alive || show_log
check "link: the caller's SDL12COMPAT_USE_GAME_CONTROLLERS=0 is kept" \
    sh -c 'tr "\0" "\n" <"/proc/$1/environ" | grep -qx SDL12COMPAT_USE_GAME_CONTROLLERS=0' sh "$gpid"
stop
rm -f "$tmp/elsewhere/start brax"

# 6. Through a stand-in port manager: its control.txt records what the
# script did with it in calls.txt, pm_finish whether the game had ended
# (its output in log.txt, in the game's folder where the script runs).
# The game is started without a display it could use (an unknown video
# driver), so it ends at once with its own status 1.
pm="$tmp/xdg data/PortMaster"
mkdir -p "$pm"
cat >"$pm/control.txt" <<'CONTROL'
directory=roms
ESUDO=
CFW_NAME=TestOS
sdl_controllerconfig="03000000deadbeef00000000000000,Test Pad,a:b0,b:b1,platform:Linux,"
get_controls() { echo get_controls >>"$controlfolder/calls.txt"; }
pm_finish() {
    if grep -q "^Couldn.t initialize SDL" log.txt 2>/dev/null; then echo "pm_finish after the game"
    else echo "pm_finish without the game's output in log.txt"; fi >>"$controlfolder/calls.txt"
}
CONTROL
echo 'echo "mod $CFW_NAME" >>"$controlfolder/calls.txt"' >"$pm/mod_TestOS.txt"
(
    cd "$tmp/elsewhere" &&
        env PATH="$tmp/bin:$PATH" XDG_DATA_HOME="$tmp/xdg data" SDL_VIDEODRIVER=no-such-driver \
            SDL_AUDIODRIVER=dummy timeout 120 "$port/Brax.sh" >"$tmp/pm-out" 2>&1
    echo $? >"$tmp/pm-status"
)
check "port manager: control.txt sourced, its mod file, get_controls, then pm_finish" \
    test "$(cat "$pm/calls.txt" 2>/dev/null | tr '\n' ' ')" = "mod TestOS get_controls pm_finish after the game " ||
    { echo "--- calls:" >&2; cat "$pm/calls.txt" >&2; }
check "port manager: the game's exit status 1 passed on" test "$(cat "$tmp/pm-status")" = 1
check "port manager: the game's output in log.txt, none on the terminal" \
    sh -c 'grep -q "^Couldn.t initialize SDL" "$1/log.txt" && test ! -s "$2"' sh "$game" "$tmp/pm-out"

# The same through the port manager at the title: the pad's mapping reaches
# the game.
rm -f "$pm/calls.txt"
play "$port/Brax.sh" XDG_DATA_HOME="$tmp/xdg data"
check "port manager: the game reaches its title, music loaded, output in log.txt" \
    music_open "$game/log.txt" || cat "$game/log.txt" >&2
check "port manager: the 80-byte table is written inside the game's folder" \
    test "$(size "$game/brax-hiscore.dat")" -eq 80
check "port manager: SDL_GAMECONTROLLERCONFIG is the device's mapping" \
    sh -c 'tr "\0" "\n" <"/proc/$1/environ" | grep -qx "SDL_GAMECONTROLLERCONFIG=03000000deadbeef00000000000000,Test Pad,a:b0,b:b1,platform:Linux,"' sh "$gpid"
stop

# 7. A golden run with the handheld build's replay tool, in the bare root,
# with the archive's libraries and data, and SDL_JOYSTICK_DISABLE_UDEV as
# Brax.sh sets it where no udev runs (here).
check "golden run level-clear in the bare handheld" sh -c '
    cd "$1" && SDL_JOYSTICK_DISABLE_UDEV=1 LD_LIBRARY_PATH="$1/libs.$2" sh "$3/tests/golden/check.sh" "$4" \
        "$3/tests/golden/level-clear.replay" "$3/tests/golden/level-clear.digest"' \
    sh "$game" "$arch" "$repo" "$replay"

if [ "$failures" -ne 0 ]; then
    echo "check.sh: $failures check(s) failed for $arch in $archive" >&2
    exit 1
fi
echo "check.sh: $(basename "$archive") plays on a bare $arch handheld, from a folder with spaces in its path"
