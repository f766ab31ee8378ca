#!/bin/sh
# check.sh ARCHIVE ARCH BARE BUILD -- runs the handheld archive (make
# handheld: brax.zip) the way the port manager runs it, for one of its
# architectures ARCH (aarch64, armhf or x86_64), on BARE, a root holding
# Debian 11's SDL 2 and what it needs alone (tools/handheld-root.sh: the
# ARM programs under qemu-user with their libraries from BARE; the x86-64
# root entered with chroot, the whole port inside it, the start script
# with that root's shell). BUILD is the handheld build for ARCH, whose
# replay tool and kill_in_save library it uses. The archive's layout and
# metadata are layout.sh's.
#
# - the archive is unpacked as the manager does, into the ports folder of
#   a card whose path has spaces; the game for ARCH is there, built for
#   it, stripped, and needs no library the bare root lacks but SDL 1.2;
#   every ELF file needs glibc 2.30 at most (glibc.sh);
# - a stand-in port manager: a control folder in $XDG_DATA_HOME/PortMaster
#   whose control.txt sets directory, DEVICE_ARCH, DEVICE_HAS_ARMHF (Y on
#   the 64-bit ARM root too, which has no 32-bit loader: the device can
#   run armhf programs, and the port must still run its own build),
#   sdl_controllerconfig and GPTOKEYB (a stand-in gptokeyb that notes how
#   it was started and runs until pm_finish ends it) and defines
#   get_controls, pm_platform_helper and pm_finish, which note their calls;
# - Brax.sh started from elsewhere: the game for ARCH reaches its title
#   with the music loaded, writes its 80-byte table in its folder, with
#   gptokeyb started for that game's binary name before the game and the
#   device's pad mapping; its output in log.txt; killed there with
#   SIGKILL (the hotkey's worst), its status 137 comes back through
#   pm_finish; on a video driver that does not exist, the game's own
#   status 1;
# - a player's quit at the title (tests/golden/title-escape.replay,
#   played by the replay tool in the environment Brax.sh gave the game,
#   as pm_platform_helper found it) ends with status 0 through SDL's own
#   shutdown: where no udev runs, SDL 2.0.14's udev joystick code
#   crashes in SDL_Quit (245) unless Brax.sh turns it off;
# - SIGKILL at five points of a high-score save (kill_in_save.cpp,
#   preloaded into the replay tool playing tests/golden/game-lost.replay,
#   which enters new initials): the table is the old one whole before the
#   rename and the new one whole after it;
# - every golden run of tests/golden, played by the handheld replay tool
#   in BARE with the archive's libraries and data: the digests of x86-64.
#
# An ARM program runs here through qemu-user's binfmt handler; the
# x86-64 root needs root, for chroot (CI runs as root). `make test-arm`
# runs this for each architecture.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
arch=$2
bare=$(cd "$3" && pwd -P)
build=$(cd "$4" && pwd)
# The device facts each root stands for: its ELF machine, its triplet,
# DEVICE_HAS_ARMHF, and how a library is preloaded into its programs
# (through qemu, so that it reaches the ARM program and not qemu itself).
case $arch in
    armhf) machine=40 triplet=arm-linux-gnueabihf has_armhf=Y preload=QEMU_SET_ENV=LD_PRELOAD ;;  # EM_ARM
    aarch64) machine=183 triplet=aarch64-linux-gnu has_armhf=Y preload=QEMU_SET_ENV=LD_PRELOAD ;; # EM_AARCH64
    x86_64) machine=62 triplet=x86_64-linux-gnu has_armhf=N preload=LD_PRELOAD ;;                # EM_X86_64
    *) echo "check.sh: ARCH is aarch64, armhf or x86_64, not $arch" >&2; exit 2 ;;
esac
# A run of the game or the replay tool ends by this many seconds or fails.
RUN_LIMIT=300

# Everything the port or the tools touch lies inside the bare root, where
# the x86-64 one's chroot reaches it; `seen PATH` is PATH as the programs
# see it there (the same path under qemu).
# The card's path has spaces; the control folder's has none, as on a
# device: $GPTOKEYB is used unquoted (it may hold $ESUDO and options).
mkdir -p "$bare/tmp"
tmp=$(mktemp -d "$bare/tmp/brax-handheld.XXXXXX") || exit 1
case $arch in x86_64) chrooted=$bare ;; *) chrooted= ;; esac
seen() { printf '%s' "${1#"$chrooted"}"; }
pm="$tmp/xdg/PortMaster"
pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null
    [ ! -s "$pm/gptokeyb.pid" ] || kill -KILL "$(cat "$pm/gptokeyb.pid")" 2>/dev/null
    rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$repo/tests/package/checks.sh"
size() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }

# Unpacked as the port manager does, into the ports folder, with the
# permissions the archive records (python3 is in every Debian; unzip is
# not).
card="$tmp/SD card/roms"
ports="$card/ports"
mkdir -p "$ports" "$tmp/elsewhere"
if ! python3 - "$archive" "$ports" <<'PY'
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
game="$ports/brax"
# The tools, beside the card: the replay tool, the library that kills a
# save and the golden runs.
mkdir -p "$tmp/tools"
cp "$build/tools/brax-replay" "$build/brax-kill-in-save.so" "$tmp/tools/"
cp -R "$repo/tests/golden" "$tmp/golden"
replay=$tmp/tools/brax-replay
killer=$tmp/tools/brax-kill-in-save.so

# 1. The game's files for ARCH.
check "Brax.sh is in the ports folder, executable" test -f "$ports/Brax.sh" -a -x "$ports/Brax.sh"
check "brax.$arch is executable" test -f "$game/brax.$arch" -a -x "$game/brax.$arch"
check "libs.$arch holds SDL 1.2 alone" test "$(ls -A "$game/libs.$arch")" = libSDL-1.2.so.0
check "every ELF file needs glibc 2.30 at most" sh "$here/glibc.sh" "$ports" 2.30
check "no high-score table packed" test ! -e "$game/brax-hiscore.dat"
# ELF header: byte 18-19 little-endian e_machine.
elf_machine=$(od -An -tu2 -j18 -N2 "$game/brax.$arch" | tr -d ' ')
check "brax.$arch is built for $arch (ELF machine $machine)" test "$elf_machine" = "$machine"
check "brax.$arch is stripped" sh -c '! grep -qa "\.symtab" "$1"' sh "$game/brax.$arch"
check "brax.$arch loads no library the bare handheld lacks but SDL 1.2" sh -c '
    readelf -d "$1" | sed -n "s/.*(NEEDED).*\[\(.*\)\]/\1/p" | while read -r lib; do
        [ "$lib" = libSDL-1.2.so.0 ] || [ -e "$2/lib/$3/$lib" ] || [ -e "$2/usr/lib/$3/$lib" ] ||
            { echo "needs $lib" >&2; exit 1; }
    done' sh "$game/brax.$arch" "$bare" "$triplet"

# 2. The stand-in port manager. Every call it gets is a line of calls.txt.
mkdir -p "$pm"
card_in=$(seen "$card")
cat >"$pm/control.txt" <<CONTROL
directory="${card_in#/}"
CFW_NAME=TestOS
DEVICE_ARCH=$arch
DEVICE_HAS_ARMHF=$has_armhf
ESUDO=
sdl_controllerconfig="03000000deadbeef00000000000000,Test Pad,a:b0,b:b1,platform:Linux,"
GPTOKEYB="\$ESUDO \$controlfolder/gptokeyb"
CONTROL
cat >>"$pm/control.txt" <<'CONTROL'
get_controls() { echo get_controls >>"$controlfolder/calls.txt"; }
pm_platform_helper() { echo "pm_platform_helper $*" >>"$controlfolder/calls.txt"; env >"$controlfolder/game.env"; }
pm_finish() {
    if grep -q -e "^Start: load_high_scores" -e "^Couldn.t initialize SDL" log.txt 2>/dev/null; then echo "pm_finish after the game"
    else echo "pm_finish without the game's output in log.txt"; fi >>"$controlfolder/calls.txt"
    kill "$(cat "$controlfolder/gptokeyb.pid")" 2>/dev/null
}
CONTROL
echo 'echo "mod $CFW_NAME" >>"$controlfolder/calls.txt"' >"$pm/mod_TestOS.txt"
# The stand-in gptokeyb: notes its arguments and process id, then waits
# for pm_finish as the real one watches for the hotkey.
cat >"$pm/gptokeyb" <<GPTOKEYB
#!/bin/sh
echo \$\$ >"$(seen "$pm")/gptokeyb.pid"
echo "gptokeyb \$*" >>"$(seen "$pm")/calls.txt"
exec sleep $RUN_LIMIT
GPTOKEYB
chmod 755 "$pm/gptokeyb"

# start_port [ENV...]: starts Brax.sh in the background from elsewhere, as
# the frontend does, with the variables ENV added; its status lands in
# $tmp/status, the game's process id in $pid once the game has started
# (180 s at most).
start_port() {
    rm -f -- "$game/brax-hiscore.dat" "$game/log.txt" "$tmp/status" "$pm/calls.txt" "$pm/gptokeyb.pid"
    (
        timeout -s KILL $RUN_LIMIT sh "$repo/tools/handheld-root.sh" "$arch" "$bare" "$tmp/elsewhere" \
            XDG_DATA_HOME="$tmp/xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" \
            "$ports/Brax.sh" >"$tmp/out" 2>&1
        echo $? >"$tmp/status"
    ) &
    tries=0 pid=
    while [ -z "$pid" ] && [ ! -e "$tmp/status" ] && [ "$tries" -lt 1800 ]; do
        sleep 0.1; tries=$((tries + 1))
        pid=$(find_game)
    done
}
# The game's process: the one started as ./brax.ARCH (under qemu's binfmt
# handler, one of its arguments) in the game's folder.
find_game() {
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/cwd" 2>/dev/null)" = "$(cd "$game" && pwd -P)" ] || continue
        tr '\0' '\n' <"$p/cmdline" 2>/dev/null | grep -qx "\./brax\.$arch" && echo "${p#/proc/}" && return
    done
}
# start_time PID: when the process started, in clock ticks since boot.
start_time() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20; }
# running PID START: the process that started at START is there and not a
# zombie (an orphan's zombie may stay where nothing reaps it, as in a
# container; a reaped one's number may be another process's by then).
running() {
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$(start_time "$1")" = "$2" ]
}
ended() { ! running "$1" "$2"; }
# wait_status: the script's status, once it has ended (RUN_LIMIT at most).
wait_status() {
    tries=0
    while [ ! -e "$tmp/status" ] && [ "$tries" -lt $((RUN_LIMIT * 10)) ]; do
        sleep 0.1; tries=$((tries + 1))
    done
    cat "$tmp/status" 2>/dev/null
}
# The title's music is streamed: loaded, it keeps its file open. It is
# loaded after the table is written: under emulation that takes seconds,
# so this waits for it (120 s at most).
at_title() {
    tries=0
    while [ "$tries" -lt 1200 ]; do
        if [ "$(size "$game/brax-hiscore.dat")" -eq 80 ] && grep -qx "Loaded data/music/spar.ogg" "$game/log.txt" &&
            ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "/data/music/spar.ogg$"; then
            return 0
        fi
        sleep 0.1; tries=$((tries + 1))
    done
    return 1
}
environ_has() { tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx -- "$1"; }
calls() { tr '\n' '|' <"$pm/calls.txt" 2>/dev/null; }
show() { echo "--- calls: $(calls)" >&2; echo "--- log.txt:" >&2; cat "$game/log.txt" >&2; }

# 3. Through the port manager, to the title; then the hotkey's kill.
start_port
check "the game starts" test -n "$pid" || show
check "the game reaches its title, music loaded, 80-byte table in its folder" at_title || show
check "nothing written where it was started from" test -z "$(ls -A "$tmp/elsewhere")"
cp "$pm/game.env" "$tmp/game.env"
# gptokeyb starts in the background: its note may come after
# pm_platform_helper's, so the two are sorted.
check "control.txt, its mod file, get_controls, then gptokeyb for brax.$arch and pm_platform_helper for the game" \
    test "$(head -n 2 "$pm/calls.txt" | tr '\n' '|')$(tail -n +3 "$pm/calls.txt" | LC_ALL=C sort | tr '\n' '|')" = \
        "mod TestOS|get_controls|gptokeyb brax.$arch|pm_platform_helper $(seen "$game")/brax.$arch|" ||
    show
# (Each wait here is for a state, 60 s at most: a loaded machine under
# emulation meets that.)
tries=0
while [ ! -s "$pm/gptokeyb.pid" ] && [ "$tries" -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
gptokeyb=$(cat "$pm/gptokeyb.pid" 2>/dev/null)
gptokeyb_start=$(start_time "${gptokeyb:-none}")
check "gptokeyb runs beside the game" running "${gptokeyb:-none}" "$gptokeyb_start"
check "gptokeyb started before the game" test "${gptokeyb_start:-none}" -le "$(start_time "$pid")"
check "SDL_GAMECONTROLLERCONFIG is the device's mapping" \
    environ_has "SDL_GAMECONTROLLERCONFIG=03000000deadbeef00000000000000,Test Pad,a:b0,b:b1,platform:Linux,"
check "libs.$arch first on LD_LIBRARY_PATH" \
    sh -c 'tr "\0" "\n" <"/proc/$1/environ" | grep -q "^LD_LIBRARY_PATH=$2/libs\.$3:"' sh "$pid" "$(seen "$game")" "$arch"
# The files its process has mapped (qemu's own among them under qemu).
check "SDL 1.2 from libs.$arch, SDL 2 and the C library from the bare root" \
    sh -c 'grep -qF "$2/libs.$4/libSDL-1.2.so.0" "/proc/$1/maps" &&
           grep -Eq " $3/(usr/)?lib/$5/libSDL2-2\.0\.so\.0" "/proc/$1/maps" &&
           grep -Eq " $3/lib/$5/libc-2\.31\.so$" "/proc/$1/maps"' \
    sh "$pid" "$(cd "$game" && pwd -P)" "$bare" "$arch" "$triplet" || grep "\.so" "/proc/$pid/maps" >&2
check "nearest-pixel scaling" environ_has SDL12COMPAT_SCALE_METHOD=nearest
check "SDL12COMPAT_USE_GAME_CONTROLLERS left to the game" \
    sh -c '! tr "\0" "\n" <"/proc/$1/environ" | grep -q ^SDL12COMPAT_USE_GAME_CONTROLLERS=' sh "$pid"
cp "$game/brax-hiscore.dat" "$tmp/default-table.dat" 2>/dev/null
kill -KILL "$pid" 2>/dev/null
check "the hotkey's SIGKILL: status 137 back through pm_finish" test "$(wait_status)" = 137 || show
check "pm_finish last, after the game, which wrote its output to log.txt" \
    sh -c 'tail -n 1 "$1" | grep -qx "pm_finish after the game"' sh "$pm/calls.txt" || show
check "the game's output on the terminal too, as the log line tees it" grep -q "^Start: load_high_scores" "$tmp/out"
tries=0
while running "${gptokeyb:-none}" "$gptokeyb_start" && [ "$tries" -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
check "pm_finish ended gptokeyb" ended "${gptokeyb:-none}" "$gptokeyb_start"
pid=

# The game's own status: without a video driver it can use, 1.
start_port SDL_VIDEODRIVER=no-such-driver
check "no display: the game's status 1 back through pm_finish" test "$(wait_status)" = 1 || show
check "no display: pm_finish after the game" sh -c 'tail -n 1 "$1" | grep -qx "pm_finish after the game"' sh "$pm/calls.txt"
pid=

# 4. SIGKILL in the middle of a save. The old table is the default one the
# game wrote above; the new one is game-lost's after its initials, from a
# run without the kill. game-lost's second save is the initials' (the
# first writes the default table into the fresh folder).
# save_run NAME [ENV...]: game-lost in $tmp/save-NAME, the replay tool's
# status in $tmp/save-NAME.status.
save_run() {
    name=$1
    shift
    (
        timeout -s KILL $RUN_LIMIT sh "$repo/tools/handheld-root.sh" "$arch" "$bare" "$game" \
            SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1 LD_LIBRARY_PATH="$game/libs.$arch" "$@" \
            "$replay" --dir "$tmp/save-$name" --fresh "$tmp/golden/game-lost.replay" >"$tmp/save-$name.out" 2>&1
        echo $? >"$tmp/save-$name.status"
    ) &
}
POINTS="open write sync rename renamed"
save_run whole
# The quit, in the game's environment: one line of game.env a variable.
(
    set --
    while IFS= read -r line; do set -- "$@" "$line"; done <"$tmp/game.env"
    timeout -s KILL $RUN_LIMIT sh "$repo/tools/handheld-root.sh" "$arch" "$bare" "$game" "$@" \
        "$replay" --dir "$tmp/quit" --fresh "$tmp/golden/title-escape.replay" >"$tmp/quit.out" 2>&1
    echo $? >"$tmp/quit.status"
) &
for point in $POINTS; do
    save_run "$point" "$preload=$killer" BRAX_KILL_SAVE=2 BRAX_KILL_AT="$point"
done
# The golden runs, at the same time.
for script in "$tmp"/golden/*.replay; do
    name=$(basename "$script" .replay)
    (
        timeout -s KILL $RUN_LIMIT sh "$repo/tools/handheld-root.sh" "$arch" "$bare" "$game" \
            SDL_JOYSTICK_DISABLE_UDEV=1 LD_LIBRARY_PATH="$game/libs.$arch" \
            sh "$tmp/golden/check.sh" "$replay" "$script" "$tmp/golden/$name.digest" >"$tmp/golden-$name.out" 2>&1
        echo $? >"$tmp/golden-$name.status"
    ) &
done
wait

check "a save not killed: status 0, a new table unlike the old" \
    sh -c 'test "$(cat "$1.status")" = 0 && test -s "$2" && ! cmp -s "$1/brax-hiscore.dat" "$2"' \
    sh "$tmp/save-whole" "$tmp/default-table.dat" || cat "$tmp/save-whole.out" >&2
check "a quit at the title in the environment Brax.sh gives the game: status 0" \
    test "$(cat "$tmp/quit.status")" = 0 ||
    { echo "status $(cat "$tmp/quit.status"); its output ends:" >&2; tail -n 3 "$tmp/quit.out" >&2; }
for point in $POINTS; do
    case $point in renamed) expect=$tmp/save-whole/brax-hiscore.dat which=new ;;
                   *) expect=$tmp/default-table.dat which=old ;; esac
    check "SIGKILL at '$point' of a save: killed, the $which table whole" \
        sh -c 'test "$(cat "$1.status")" = 137 && cmp "$1/brax-hiscore.dat" "$2"' sh "$tmp/save-$point" "$expect" ||
        cat "$tmp/save-$point.out" >&2
done

for script in "$tmp"/golden/*.replay; do
    name=$(basename "$script" .replay)
    check "golden run $name in the bare handheld" test "$(cat "$tmp/golden-$name.status")" = 0 ||
        cat "$tmp/golden-$name.out" >&2
done

if [ "$failures" -ne 0 ]; then
    echo "check.sh: $failures check(s) failed for $arch in $archive" >&2
    exit 1
fi
echo "check.sh: $(basename "$archive") plays on a bare $arch handheld through a stand-in port manager"
