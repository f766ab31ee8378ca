#!/usr/bin/env python3
"""picture.py -- whether a screenshot shows one of the game's frames by whole steps

Usage: picture.py SHOT.xwd X Y SCALE AROUND FRAME.png...

SHOT.xwd is a screenshot by xwd (a window's inside, or the whole screen);
the game's picture must lie at X, Y in it, SCALE times the size of the
frames given (320 x 240), every game pixel a SCALE x SCALE block of one
colour, and the picture taken down to one pixel per block must equal one
of the FRAME.png files, brax-replay's shots of the same moments of the
game, in the game's own colours (game_colours).
AROUND is "black" when everything outside the picture must be black (full
screen), "any" when the shot may hold more (a window's frame). Prints what
it found; status 0 when it all holds, 1 when not, 2 on bad input.
"""
import struct
import sys
import zlib


def read_xwd(path):
    """The screenshot as (width, height, rows of RGB bytes)."""
    data = open(path, "rb").read()
    (header_size, version, pixmap_format, depth, width, height, _offset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask,
     green_mask, blue_mask, _bits_rgb, _entries, ncolors) = struct.unpack(">20I", data[:80])
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("%s: not a 24- or 32-bit ZPixmap xwd (version %d, format %d, %d bits)"
                         % (path, version, pixmap_format, bits_per_pixel))
    size = bits_per_pixel // 8
    pixels = header_size + 12 * ncolors
    # Each channel's byte within a pixel's bytes.
    place = [((m & -m).bit_length() - 1) // 8 for m in (red_mask, green_mask, blue_mask)]
    if byte_order != 0:
        place = [size - 1 - p for p in place]
    rows = []
    for y in range(height):
        start = pixels + y * bytes_per_line
        words = data[start:start + size * width]
        rgb = bytearray(3 * width)
        for channel in range(3):
            rgb[channel::3] = words[place[channel]::size]
        rows.append(bytes(rgb))
    return width, height, rows


def read_png(path):
    """An 8-bit RGB PNG without interlacing as (width, height, rows of RGB bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, bits, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
            if bits != 8 or colour != 2 or interlace != 0:
                raise ValueError(path + ": not 8-bit RGB without interlacing")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 3 * width
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main(argv):
    if len(argv) < 7 or argv[5] not in ("black", "any"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    shot_w, shot_h, shot = read_xwd(argv[1])
    x, y, scale = int(argv[2]), int(argv[3]), int(argv[4])
    frames = [read_png(p) for p in argv[6:]]
    pic_w, pic_h = frames[0][0], frames[0][1]
    w, h = scale * pic_w, scale * pic_h
    print("shot %d x %d; picture expected at %d, %d, %d x %d (%d times)" % (shot_w, shot_h, x, y, w, h, scale))
    if x < 0 or y < 0 or x + w > shot_w or y + h > shot_h:
        print("FAIL: the picture would not lie inside the shot")
        return 1
    # Every block: its screen rows the same, and each row SCALE copies of
    # each of its pixels; the picture taken down to one pixel per block.
    small = []
    for row in range(pic_h):
        first = shot[y + row * scale][3 * x:3 * (x + w)]
        pixels = [first[3 * scale * i:3 * scale * i + 3] for i in range(pic_w)]
        whole = b"".join(p * scale for p in pixels)
        for k in range(scale):
            if shot[y + row * scale + k][3 * x:3 * (x + w)] != whole:
                line = shot[y + row * scale + k][3 * x:3 * (x + w)]
                col = next(i for i in range(0, len(line), 3) if line[i:i + 3] != whole[i:i + 3]) // 3
                print("FAIL: game pixel %d, %d is not a %d x %d block of one colour (screen pixel %d, %d)"
                      % (col // scale, row, scale, scale, x + col, y + row * scale + k))
                return 1
        small.append(b"".join(pixels))
    if argv[5] == "black" and not black_around(shot, shot_w, shot_h, x, y, w, h):
        return 1
    colours = len({bytes(r[i:i + 3]) for r in small for i in range(0, len(r), 3)})
    small = game_colours(small)
    for path, (fw, fh, rows) in zip(argv[6:], frames):
        if (fw, fh) == (pic_w, pic_h) and game_colours(rows) == small:
            print("ok: whole %d x %d blocks, %d colours, the game's frame %s" % (scale, scale, colours, path))
            return 0
    print("FAIL: whole blocks, %d colours, but none of the %d frames of the game" % (colours, len(frames)))
    return 1


def game_colours(rows):
    """Rows of RGB bytes cut to the game's own 16-bit colours (5, 6 and 5
    bits). SDL widens them to the screen's 8 bits a channel in one way in
    the window and in another for brax-replay's shots (181 or 182 for the
    same green), so only the game's bits are compared."""
    mask = int.from_bytes(b"\xf8\xfc\xf8" * (len(rows[0]) // 3), "big")
    return [(int.from_bytes(r, "big") & mask).to_bytes(len(r), "big") for r in rows]


def black_around(shot, shot_w, shot_h, x, y, w, h):
    black_row = bytes(3 * shot_w)
    for row in range(shot_h):
        line = shot[row]
        if y <= row < y + h:
            if any(line[:3 * x]) or any(line[3 * (x + w):]):
                print("FAIL: screen row %d is not black beside the picture" % row)
                return False
        elif line != black_row:
            print("FAIL: screen row %d, above or below the picture, is not black" % row)
            return False
    return True


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("picture.py: %s" % e, file=sys.stderr)
        sys.exit(2)
