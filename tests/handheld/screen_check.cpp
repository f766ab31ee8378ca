// screen_check.cpp -- compares a screen, as X saw it (an xwd dump of the
// game's window that covers it), with the game's own frame (the replay
// tool's PNG of the same frame) laid on that screen by fit_picture.
// tests/handheld/screens.sh builds it for the machine running the tests.
//
//   screen_check [--whole-only] FRAME.png SCREEN.xwd
//
// Whole steps: every game pixel an N x N block of exactly its colour,
// black everywhere outside the picture. Sharp fill: black outside; inside,
// the frame scaled up by whole steps by the nearest pixel, then linearly
// (at pixel centres, as SDL's and GL's linear filters sample) down to the
// fit's size. A screen pixel whose samples all fall in one game pixel
// must be exactly its colour (so each game pixel's inside is solid and
// none is doubled); one blended between game pixels may be off the model
// by the filter's rounding alone (a nearest-pixel step down instead is a
// quarter of the difference off, or more). --whole-only: the screen is one whose
// renderer scales by the nearest pixel only (fit_picture_whole).
//
// Prints the screen's size, the fit it checked, and the box of the
// screen's pixels that are not black (the scale seen); status 1 with the
// first differences when the screen is not the frame so laid, 2 when a
// file cannot be read.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fit.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The game's screen is RGB565, and SDL widens its 5- and 6-bit channels to
// 8 bits in two ways (its unscaled blitters' tables, its scaling blitter's
// arithmetic), one apart at times: a colour is the game's when its top
// 5, 6 and 5 bits are.
bool same_colour(const Rgb& a, const Rgb& b)
{
    return (a.r >> 3) == (b.r >> 3) && (a.g >> 2) == (b.g >> 2) && (a.b >> 3) == (b.b >> 3);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    const Rgb& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// The differences shown before the count.
constexpr int SHOWN = 8;
// A blended pixel may be off the model by this much per channel, plus a
// 32nd of its taps' spread: SDL's software filter weighs in 128ths.
constexpr int BLEND_SLACK = 2;
constexpr int BLEND_SPREAD_SHARE = 32;

bool read_png(const char* path, Picture& pic)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    pic.w = static_cast<int>(image.width);
    pic.h = static_cast<int>(image.height);
    pic.px.resize(static_cast<size_t>(pic.w) * pic.h);
    for (size_t i = 0; i < pic.px.size(); i++)
        pic.px[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return true;
}

uint32_t be32(const std::vector<uint8_t>& d, size_t at)
{
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// One channel of a pixel value by its mask, as 8 bits.
int channel(uint32_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    const uint32_t max = mask >> shift;
    return static_cast<int>((((value & mask) >> shift) * 255 + max / 2) / max);
}

// xwd's file: a header of 32-bit big-endian fields, the colour map (12
// bytes an entry), then the rows, bytes_per_line apart, each pixel
// bits_per_pixel / 8 bytes in the server's byte order.
bool read_xwd(const char* path, Picture& pic)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    enum Field { HEADER_SIZE, WIDTH = 4, HEIGHT, PIXEL_ORDER = 7, BITS_PER_PIXEL = 11, BYTES_PER_LINE,
                 RED_MASK = 14, GREEN_MASK, BLUE_MASK, NCOLORS = 19, FIELDS = 25 };
    if (d.size() < FIELDS * 4)
        return false;
    auto field = [&](int i) { return be32(d, 4 * static_cast<size_t>(i)); };
    const size_t bytes = field(BITS_PER_PIXEL) / 8, line = field(BYTES_PER_LINE);
    const size_t start = field(HEADER_SIZE) + 12 * static_cast<size_t>(field(NCOLORS));
    pic.w = static_cast<int>(field(WIDTH));
    pic.h = static_cast<int>(field(HEIGHT));
    if (bytes < 2 || bytes > 4 || start + line * pic.h > d.size() || line < bytes * pic.w)
        return false;
    const bool lsb_first = field(PIXEL_ORDER) == 0;
    pic.px.resize(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++) {
            const uint8_t* p = &d[start + y * line + x * bytes];
            uint32_t v = 0;
            for (size_t i = 0; i < bytes; i++)
                v |= uint32_t{p[lsb_first ? i : bytes - 1 - i]} << (8 * i);
            pic.px[static_cast<size_t>(y) * pic.w + x] = {channel(v, field(RED_MASK)), channel(v, field(GREEN_MASK)),
                                                          channel(v, field(BLUE_MASK))};
        }
    return true;
}

// Where a screen coordinate samples the picture scaled up by steps
// (size `up`), linearly down to `size`: the two samples and the second's
// weight.
struct Taps {
    int first, second;
    double weight;
};
Taps taps(int at, int size, int up)
{
    double u = (at + 0.5) * up / size - 0.5;
    u = std::clamp(u, 0.0, up - 1.0);
    const int first = static_cast<int>(std::floor(u));
    return {first, std::min(first + 1, up - 1), u - first};
}

struct Differences {
    long count = 0;
    void note(int x, int y, const Rgb& got, const Rgb& want, const char* what)
    {
        if (count++ < SHOWN)
            std::printf("  at %d,%d: %d,%d,%d where %s %d,%d,%d\n", x, y, got.r, got.g, got.b, what, want.r, want.g,
                        want.b);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    bool whole_only = argc > 1 && std::strcmp(argv[1], "--whole-only") == 0;
    if (argc != 3 + whole_only) {
        std::fprintf(stderr, "usage: screen_check [--whole-only] FRAME.png SCREEN.xwd\n");
        return 2;
    }
    Picture frame, screen;
    if (!read_png(argv[1 + whole_only], frame) || !read_xwd(argv[2 + whole_only], screen)) {
        std::fprintf(stderr, "screen_check: cannot read %s or %s\n", argv[1 + whole_only], argv[2 + whole_only]);
        return 2;
    }
    const PictureFit fit = whole_only ? fit_picture_whole(frame.w, frame.h, screen.w, screen.h)
                                      : fit_picture(frame.w, frame.h, screen.w, screen.h);
    const int up_w = frame.w * fit.steps, up_h = frame.h * fit.steps;
    const Rgb black;
    Differences diff;
    int seen_x0 = screen.w, seen_y0 = screen.h, seen_x1 = -1, seen_y1 = -1;
    for (int y = 0; y < screen.h; y++)
        for (int x = 0; x < screen.w; x++) {
            const Rgb& got = screen.at(x, y);
            if (!(got == black)) {
                seen_x0 = std::min(seen_x0, x), seen_x1 = std::max(seen_x1, x);
                seen_y0 = std::min(seen_y0, y), seen_y1 = std::max(seen_y1, y);
            }
            const int cx = x - fit.x, cy = y - fit.y;
            if (cx < 0 || cy < 0 || cx >= fit.w || cy >= fit.h) {
                if (!(got == black))
                    diff.note(x, y, got, black, "outside the picture, not black:");
                continue;
            }
            if (!fit.smooth) {
                const Rgb& want = frame.at(cx / fit.steps, cy / fit.steps);
                if (!same_colour(got, want))
                    diff.note(x, y, got, want, "its game pixel is");
                continue;
            }
            const Taps tx = taps(cx, fit.w, up_w), ty = taps(cy, fit.h, up_h);
            const Rgb& a = frame.at(tx.first / fit.steps, ty.first / fit.steps);
            const Rgb& b = frame.at(tx.second / fit.steps, ty.first / fit.steps);
            const Rgb& c = frame.at(tx.first / fit.steps, ty.second / fit.steps);
            const Rgb& e = frame.at(tx.second / fit.steps, ty.second / fit.steps);
            const bool solid = a == b && a == c && a == e;
            Rgb want;
            bool off = false;
            auto mix = [&](int Rgb::*ch) {
                const double top = a.*ch + (b.*ch - a.*ch) * tx.weight;
                const double bottom = c.*ch + (e.*ch - c.*ch) * tx.weight;
                want.*ch = static_cast<int>(std::lround(top + (bottom - top) * ty.weight));
                const int spread = std::max({a.*ch, b.*ch, c.*ch, e.*ch}) - std::min({a.*ch, b.*ch, c.*ch, e.*ch});
                const int slack = BLEND_SLACK + spread / BLEND_SPREAD_SHARE;
                off = off || std::abs(got.*ch - want.*ch) > slack;
            };
            mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b);
            if (solid ? !same_colour(got, a) : off)
                diff.note(x, y, got, want, solid ? "inside its game pixel, which is" : "blended, the filter gives");
        }
    std::printf("%dx%d: ", screen.w, screen.h);
    if (fit.smooth)
        std::printf("sharp fill, x%d by the nearest pixel then linearly to %dx%d at %d,%d", fit.steps, fit.w,
                    fit.h, fit.x, fit.y);
    else
        std::printf("whole steps, x%d: %dx%d at %d,%d", fit.steps, fit.w, fit.h, fit.x, fit.y);
    std::printf("; not black: %dx%d at %d,%d\n", seen_x1 - seen_x0 + 1, seen_y1 - seen_y0 + 1, seen_x0, seen_y0);
    if (diff.count) {
        std::printf("  %ld of %d pixels differ from the frame so laid\n", diff.count, screen.w * screen.h);
        return 1;
    }
    return 0;
}
