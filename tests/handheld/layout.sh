#!/bin/sh
# layout.sh ARCHIVE -- checks the handheld archive (make handheld:
# brax.zip) against the port manager's packaging rules, as its own
# checker applies them to a submitted port:
#
# - the top level: Brax.sh, the game folder brax/, port.json, README.md,
#   gameinfo.xml, screenshot.png, cover.png, no wrapper
#   folder; each metadata file once in the whole archive;
# - no symbolic links, no file over 100 MB, nothing the firmware ships
#   (SDL2, GL/GLES/EGL/Mali, drm, gbm, wayland, glibc, asound, udev);
# - Brax.sh: #!/bin/bash, Unix line endings, executable, the Basic
#   template's steps in order (its log line, tee'd, word for word), `source`
#   (not `.`), no `${X:-...}` switch but the header's XDG_DATA_HOME, no
#   `uname`, DEVICE_ARCH as the manager gives it;
# - screenshot.png and cover.png: 640 x 480, under 100 KB, the game's
#   picture doubled (every 2 x 2 square one colour, at least 16 colours);
# - port.json: version 4, name brax.zip, items Brax.sh and brax, only
#   attr keys the checker knows, genres from its list, arch the
#   architectures the archive holds a game for, min_glibc empty while the
#   programs need less than 2.30, else the highest they need;
# - gameinfo.xml: only known tags, a releasedate YYYYMMDDT000000;
# - README.md: ## Notes, ## Controls, ## Compile, in that order, naming
#   the release (the VERSION file);
# - brax/licenses/: the game's licence and one for every bundled library:
#   each shared library in libs.ARCH/ and each static one found in the
#   games by its own version or message strings.
#
# `make test-arm` runs it once per archive. python3 is in every Debian.
set -u
[ $# -eq 1 ] || { echo "usage: layout.sh ARCHIVE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brax-layout.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# The glibc versions each program needs, for min_glibc.
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$1" "$tmp/port" || exit 1
sh "$here/glibc.sh" "$tmp/port" 99 >"$tmp/glibc.txt" 2>&1 || { cat "$tmp/glibc.txt" >&2; exit 1; }

python3 - "$1" "$tmp/port" "$tmp/glibc.txt" "$here/../../VERSION" <<'PY'
import json, os, re, stat, struct, sys, zipfile, zlib
import xml.etree.ElementTree as ET

archive, root, glibc_list, version_file = sys.argv[1:5]
failures = 0

def check(what, problems):
    """One named expectation: problems is a list of what is wrong."""
    global failures
    if problems:
        failures += 1
        print("FAIL: %s" % what, file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
    else:
        print("ok: %s" % what)

z = zipfile.ZipFile(archive)
infos = z.infolist()
names = [i.filename.rstrip("/") for i in infos]
METADATA = ["port.json", "README.md", "gameinfo.xml", "screenshot.png", "cover.png"]
GAME = "brax"

top = sorted({n.split("/")[0] for n in names})
want = sorted(["Brax.sh", GAME] + METADATA)
check("the top level is Brax.sh, brax/ and the metadata, no wrapper folder",
      [] if top == want else ["top level: %s" % top])
check("each metadata file once in the archive",
      ["%s also as %s" % (os.path.basename(n), n) for n in names
       if "/" in n and os.path.basename(n) in METADATA])

check("no symbolic links", [i.filename for i in infos if stat.S_ISLNK(i.external_attr >> 16)])
check("no file over 100 MB", [i.filename for i in infos if i.file_size > 100 * 1000 * 1000])
BANNED = re.compile(r"^(libSDL2|libGL|libGLES|libEGL|libmali|libMali|libdrm|libgbm|libwayland-|"
                    r"libc\.so|libm\.so|libdl\.so|libpthread|librt\.so|ld-linux|libasound|libudev)")
check("nothing the firmware ships is bundled",
      [n for n in names if BANNED.match(os.path.basename(n))])

# The start script.
script = z.read("Brax.sh") if "Brax.sh" in names else b""
problems = []
if not script.startswith(b"#!/bin/bash\n"): problems.append("does not start with #!/bin/bash")
if b"\r" in script: problems.append("has carriage returns")
mode = next((i.external_attr >> 16 for i in infos if i.filename == "Brax.sh"), 0)
if not mode & 0o111: problems.append("is not executable")
lines = [l.strip() for l in script.decode("utf-8", "replace").splitlines()]
code = [l for l in lines if l and not l.startswith("#")]
STEPS = [  # the Basic template's steps, in order
    ("the header", r'^XDG_DATA_HOME=\$\{XDG_DATA_HOME:-\$HOME/\.local/share\}$'),
    ("control.txt", r'^source "?\$controlfolder/control\.txt"?$'),
    ("the firmware's mod file", r'source "?\$controlfolder/mod_\$\{CFW_NAME\}\.txt"?$'),
    ("get_controls", r'^get_controls$'),
    ("GAMEDIR", r'^GAMEDIR="?/\$directory/ports/brax"?$'),
    ("cd", r'^cd "?\$GAMEDIR"?$'),
    ("the log", r'^> "\$GAMEDIR/log\.txt" && exec > >\(tee "\$GAMEDIR/log\.txt"\) 2>&1$'),
    ("LD_LIBRARY_PATH", r'^export LD_LIBRARY_PATH="\$GAMEDIR/libs\.\$\{DEVICE_ARCH\}'),
    ("SDL_GAMECONTROLLERCONFIG", r'^export SDL_GAMECONTROLLERCONFIG="\$sdl_controllerconfig"$'),
    ("gptokeyb", r'^\$GPTOKEYB "brax\.\$\{DEVICE_ARCH\}" &$'),
    ("pm_platform_helper", r'^pm_platform_helper "\$GAMEDIR/brax\.\$\{DEVICE_ARCH\}"$'),
    ("the game", r'^"?\./brax\.\$\{DEVICE_ARCH\}"?$'),
    ("pm_finish", r'^pm_finish$'),
]
at = -1
for what, pattern in STEPS:
    found = next((n for n, l in enumerate(code) if re.search(pattern, l)), None)
    if found is None:
        problems.append("no %s" % what)
    elif found < at:
        problems.append("%s out of the template's order" % what)
    else:
        at = found
if code and not re.search(STEPS[0][1], code[0]): problems.append("something before the header: " + code[0])
problems += ["'.' instead of source: " + l for l in code if re.match(r"^\. ", l)]
problems += ["a switch nothing sets: " + l for l in code
             if re.search(r"\$\{[A-Za-z0-9_]+:-", l) and not l.startswith("XDG_DATA_HOME=")]
problems += ["its own uname: " + l for l in code if "uname" in l]
problems += ["DEVICE_ARCH not as the manager gives it: " + l for l in code if re.search(r"\bDEVICE_ARCH=", l)]
check("Brax.sh is the Basic template", problems)

# The screenshot and the cover.
SHOT_W, SHOT_H, SHOT_BYTES, SCREEN_SCALE = 640, 480, 100 * 1000, 2
def picture_problems(name):
    """What is wrong with the PNG name: its size, or not the game's picture doubled."""
    problems = []
    try:
        png = z.read(name)
    except KeyError:
        return ["missing"]
    if len(png) >= SHOT_BYTES: problems.append("%d bytes, not under %d" % (len(png), SHOT_BYTES))
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        problems.append("not a PNG")
    else:
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
        if (width, height) != (SHOT_W, SHOT_H): problems.append("%d x %d" % (width, height))
        elif depth != 8 or colour not in (2, 6) or interlace:
            problems.append("not 8-bit RGB or RGBA, not interlaced")
        else:
            idat, pos = b"", 8
            while pos < len(png):
                n, kind = struct.unpack(">I4s", png[pos:pos + 8])
                if kind == b"IDAT":
                    idat += png[pos + 8:pos + 8 + n]
                pos += 12 + n
            raw = zlib.decompress(idat)
            bpp = 3 if colour == 2 else 4
            stride = width * bpp
            rows, prior = [], bytes(stride)
            for y in range(height):
                kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
                if kind == 2:
                    line = bytearray((a + b) & 255 for a, b in zip(line, prior))
                elif kind in (1, 3, 4):
                    for i in range(stride):
                        left = line[i - bpp] if i >= bpp else 0
                        up, corner = prior[i], (prior[i - bpp] if i >= bpp else 0)
                        if kind == 1:
                            add = left
                        elif kind == 3:
                            add = (left + up) >> 1
                        else:
                            p = left + up - corner
                            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                            add = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                        line[i] = (line[i] + add) & 255
                elif kind != 0:
                    problems.append("row %d has filter %d" % (y, kind))
                    break
                rows.append(bytes(line))
                prior = line
            if not problems:
                pixels = lambda row: [row[i:i + bpp] for i in range(0, stride, bpp)]
                for y in range(0, height, SCREEN_SCALE):
                    if any(rows[y + k] != rows[y] for k in range(1, SCREEN_SCALE)):
                        problems.append("rows %d and %d differ: not the picture doubled" % (y, y + 1))
                        break
                    row = pixels(rows[y])
                    if any(row[x + k] != row[x] for x in range(0, width, SCREEN_SCALE) for k in range(1, SCREEN_SCALE)):
                        problems.append("row %d: pixels differ within a square: not the picture doubled" % y)
                        break
                colours = {p for y in range(0, height, SCREEN_SCALE) for p in pixels(rows[y])}
                if len(colours) < 16: problems.append("only %d colours: no picture of the game" % len(colours))
    return problems
for name in ("screenshot.png", "cover.png"):
    check("%s is 640 x 480 under 100 KB, the game's picture doubled" % name, picture_problems(name))

# port.json.
GENRES = {"action", "adventure", "arcade", "casino/card", "fps", "platformer", "puzzle", "racing",
          "rhythm", "rpg", "simulation", "sports", "strategy", "visual novel", "other"}
ATTR = {"title", "porter", "desc", "desc_md", "inst", "inst_md", "genres", "image", "rtr", "exp",
        "runtime", "store", "availability", "reqs", "arch", "min_glibc"}
ARCHES = {"aarch64", "armhf", "x86_64", "x86"}
problems = []
try:
    port = json.loads(z.read("port.json"))
    attr = port.get("attr", {})
    if port.get("version") != 4: problems.append("version %r, not 4" % port.get("version"))
    if port.get("name") != GAME + ".zip": problems.append("name %r" % port.get("name"))
    if sorted(port.get("items") or []) != ["Brax.sh", GAME]: problems.append("items %r" % port.get("items"))
    if "items_opt" not in port: problems.append("no items_opt")
    problems += ["unknown attr key %r" % k for k in sorted(set(attr) - ATTR)]
    for key in ("title", "desc", "inst"):
        if not isinstance(attr.get(key), str) or not attr[key]: problems.append("no " + key)
    if not isinstance(attr.get("porter"), list) or not attr["porter"]: problems.append("porter is not a list of names")
    genres = attr.get("genres") or []
    if not genres: problems.append("no genres")
    problems += ["unknown genre %r" % g for g in genres if g not in GENRES]
    arch = attr.get("arch") or []
    problems += ["unknown arch %r" % a for a in arch if a not in ARCHES]
    games = sorted(n.split(".", 1)[1] for n in names if re.match(r"^brax/brax\.[a-z0-9_]+$", n))
    if sorted(arch) != games: problems.append("arch %r, but the games are for %r" % (arch, games))
    if attr.get("image", {}).get("screenshot") != "screenshot.png": problems.append("image is not screenshot.png")
    needed = [tuple(map(int, v.split("."))) for v in re.findall(r": GLIBC_([0-9.]+)$", open(glibc_list).read(), re.M)]
    highest = max(needed) if needed else (0,)
    expected = "" if highest < (2, 30) else ".".join(map(str, highest))
    if attr.get("min_glibc") != expected:
        problems.append("min_glibc %r, the programs need GLIBC_%s, so %r" %
                        (attr.get("min_glibc"), ".".join(map(str, highest)), expected))
except (ValueError, KeyError, AttributeError) as e:
    problems.append("unreadable: %s" % e)
check("port.json is version 4 with the checker's fields", problems)

# gameinfo.xml.
TAGS = {"path", "name", "desc", "releasedate", "developer", "publisher", "genre", "image"}
problems = []
try:
    games = ET.fromstring(z.read("gameinfo.xml")).findall("game")
    if len(games) != 1: problems.append("%d games" % len(games))
    for g in games:
        problems += ["unknown tag <%s>" % t.tag for t in g if t.tag not in TAGS]
        if g.findtext("path") != "./Brax.sh": problems.append("path is not ./Brax.sh")
        if not re.fullmatch(r"[0-9]{8}T000000", g.findtext("releasedate") or ""):
            problems.append("releasedate %r is not YYYYMMDDT000000" % g.findtext("releasedate"))
except (ET.ParseError, KeyError) as e:
    problems.append("unreadable: %s" % e)
check("gameinfo.xml has known tags and a releasedate", problems)

# The port's README.
readme = z.read("README.md").decode("utf-8", "replace") if "README.md" in names else ""
headings = re.findall(r"^## (.*)$", readme, re.M)
problems = [] if headings == ["Notes", "Controls", "Compile"] and readme.startswith("## Notes") else \
    ["its headings: %r" % headings]
check("README.md is the template: ## Notes, ## Controls, ## Compile", problems)
version = open(version_file).read().strip()
check("README.md names the release, brax %s" % version,
      [] if ("brax %s" % version) in readme and "@VERSION@" not in readme else ["no 'brax %s' in it" % version])

# Licences: the game's, each shared library's, each static library's
# found in a game by its strings. libogg has none of its own, but Vorbis
# streams come in Ogg pages: where Vorbis is, libogg is.
MARKERS = {"SDL_image": b"Couldn't create image information for PNG file", "SDL_mixer": b"Mix_LoadWAV_RW",
           "libpng": b"libpng version", "zlib": b"deflate 1.", "libvorbis": b"Xiph.Org libVorbis"}
SHARED = {"libSDL-1.2.so.0": "sdl12-compat"}
licences = {os.path.basename(n) for n in names if n.startswith(GAME + "/licenses/") and not n.endswith("/licenses")}
parts = {"brax"}
problems = []
for n in names:
    if re.match(r"^brax/libs\.[a-z0-9_]+/.", n):
        lib = os.path.basename(n)
        if lib in SHARED: parts.add(SHARED[lib])
        else: problems.append("%s: a library this check does not know" % n)
    elif re.match(r"^brax/brax\.[a-z0-9_]+$", n):
        binary = z.read(n)
        parts |= {part for part, marker in MARKERS.items() if marker in binary}
if "libvorbis" in parts: parts.add("libogg")
problems += ["no licence for %s" % p for p in sorted(parts)
             if not any(l.startswith(p + "-") and z.getinfo(GAME + "/licenses/" + l).file_size for l in licences)]
check("brax/licenses/ holds the game's licence and each bundled library's (%s)" % ", ".join(sorted(parts)), problems)

if failures:
    print("layout.sh: %d check(s) failed for %s" % (failures, archive), file=sys.stderr)
    sys.exit(1)
print("layout.sh: %s is laid out as the port manager installs it" % os.path.basename(archive))
PY
