// raster.cpp -- canvas, supersampled shapes, noise and image writers.
#include "raster.h"

#include <SDL/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "png_write.h"

namespace ag {

// ---------------------------------------------------------------- random

uint32_t Rng::next()
{
    // The state only steps by a fixed constant, and the shifts and multiplies below scramble a
    // copy of it. The sequence therefore depends on nothing but the seed and the number of draws,
    // so an extra draw changes every later value.
    s_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Dropping 8 bits leaves a 24-bit integer, which a float holds exactly. The largest result is
// 16777215 / 16777216, so rounding cannot bring it up to 1.
float Rng::uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// With n zero or negative the result is 0 and next() is not called, so the sequence does not
// advance.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }

// ---------------------------------------------------------------- colour

Colour rgb(int r, int g, int b, float a) { return {r / 255.f, g / 255.f, b / 255.f, a}; }

// t is not clamped here: a value outside 0..1 extrapolates past p or q, so linear() and radial()
// clamp it first. Alpha is interpolated along with the colour.
Colour mix(Colour p, Colour q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Colour with_alpha(Colour c, float a)
{
    c.a = a;
    return c;
}

Colour brighten(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

float smoothstep(float e0, float e1, float x)
{
    // The edges must differ, since their distance is the divisor. With edges 104 and 148, x = 126
    // gives t = 0.5 and a result of 0.5; the cubic flattens out at both ends.
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

// ---------------------------------------------------------------- canvas

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.f) {}

Colour Image::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return {};
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // An empty pixel has no colour to recover, and dividing by its zero alpha would give NaN.
    if (p[3] <= 0.f)
        return {};
    // Undoes the premultiplying: a stored red of 0.25 with alpha 0.5 reads back as 0.5.
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Image::set(int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    // Replaces the pixel outright, alpha included, where blend() would mix with what is there.
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

void Image::blend(int x, int y, Colour c, float cover)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    // Only the alpha is clamped; colour channels above 1, which brighten() can produce, pass
    // through and are cut when to8() converts them.
    float a = clamp01(c.a * cover);
    if (a <= 0.f)
        return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // The stored colour already carries its own alpha, so it is scaled by 1 - a alone, and no
    // division by the resulting alpha is needed.
    p[0] = c.r * a + p[0] * (1.f - a);
    p[1] = c.g * a + p[1] * (1.f - a);
    p[2] = c.b * a + p[2] * (1.f - a);
    p[3] = a + p[3] * (1.f - a);
}

void Image::add(int x, int y, Colour c, float k)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0.f)
        return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] += c.r * k;
    p[1] += c.g * k;
    p[2] += c.b * k;
    // The brightest channel stands in for the light's own alpha, so light added to an empty canvas
    // becomes visible there. An opaque pixel keeps alpha 1.
    float la = std::max(c.r, std::max(c.g, c.b)) * k;
    p[3] = p[3] + la * (1.f - p[3]);
    // Keep premultiplied colour within what the alpha can show.
    for (int i = 0; i < 3; ++i)
        p[i] = std::min(p[i], 1.f);
    // Alpha must not fall below the largest channel, or get() would return a colour above 1.
    // Adding white at k = 0.6 twice to an empty pixel gives alpha 0.84 but colour 1.2 cut to 1, so
    // alpha is raised to 1.
    float m = std::max(p[0], std::max(p[1], p[2]));
    if (m > p[3])
        p[3] = m;
}

void Image::fill(Colour c)
{
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            set(x, y, c);
}

void Image::draw(const Image& src, int dx, int dy)
{
    // get() gives straight colour and blend() premultiplies it again. blend() also drops pixels
    // that fall off this canvas, so dx and dy may be negative.
    for (int y = 0; y < src.h(); ++y)
        for (int x = 0; x < src.w(); ++x)
            blend(dx + x, dy + y, src.get(x, y));
}

// ---------------------------------------------------------------- shapes

void render(Image& img, const std::vector<Layer>& layers, int ss, int x0, int y0, int x1, int y1)
{
    // Callers may pass a rectangle that runs past the canvas; it is cut to fit, and one wholly
    // outside leaves the loops with nothing to do.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img.w());
    y1 = std::min(y1, img.h());
    const float inv = 1.f / static_cast<float>(ss * ss);
    std::vector<const Layer*> here;  // the layers that may cover this pixel
    std::vector<Colour> hits;        // a sample's colours, top layer first
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The two vectors live outside the loops so that clear() keeps their storage, sparing
            // an allocation per pixel. Layers are pushed in their original order, which the
            // top-down walk below relies on.
            here.clear();
            for (const Layer& l : layers)
                if (l.max_x >= x && l.min_x <= x + 1 && l.max_y >= y && l.min_y <= y + 1)
                    here.push_back(&l);
            if (here.empty())
                continue;
            float sr = 0, sg = 0, sb = 0, sa = 0;  // premultiplied sum
            for (int j = 0; j < ss; ++j) {
                for (int i = 0; i < ss; ++i) {
                    // Samples sit at the centres of the sub-cells: ss = 4 gives offsets 0.125,
                    // 0.375, 0.625 and 0.875 within the pixel.
                    float px = x + (i + 0.5f) / ss, py = y + (j + 0.5f) / ss;
                    // From the top down to the first layer that covers the
                    // sample opaquely: what lies under it cannot show (an
                    // opaque layer sets the colour to its own, exactly).
                    hits.clear();
                    // The index is unsigned, so it is tested before being decremented; a plain k
                    // >= 0 test would never end.
                    for (size_t k = here.size(); k-- > 0;) {
                        if (!here[k]->inside(px, py))
                            continue;
                        hits.push_back(here[k]->paint(px, py));
                        if (clamp01(hits.back().a) >= 1.f)
                            break;
                    }
                    float r = 0, g = 0, b = 0, a = 0;
                    // hits is stored top first, so walking it backwards composites from the bottom
                    // layer upwards, as source-over requires.
                    for (size_t k = hits.size(); k-- > 0;) {
                        const Colour& c = hits[k];
                        float ca = clamp01(c.a);
                        r = c.r * ca + r * (1.f - ca);
                        g = c.g * ca + g * (1.f - ca);
                        b = c.b * ca + b * (1.f - ca);
                        a = ca + a * (1.f - ca);
                    }
                    sr += r;
                    sg += g;
                    sb += b;
                    sa += a;
                }
            }
            sa *= inv;
            if (sa <= 0.f)
                continue;
            // blend() expects straight colour, so the averaged premultiplied sum is divided by its
            // alpha. White covering 8 of 16 samples gives sa = 0.5 and a red of 8 / 16 / 0.5 = 1:
            // full white at half coverage, not grey.
            img.blend(x, y, {sr * inv / sa, sg * inv / sa, sb * inv / sa, sa});
        }
    }
}

void render(Image& img, const std::vector<Layer>& layers, int ss)
{
    render(img, layers, ss, 0, 0, img.w(), img.h());
}

Inside polygon(std::vector<Vec2> pts)
{
    // The closure owns the points, so the shape stays valid after the caller's vector is gone.
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        // j trails i by one and starts at the last point, which closes the outline. For an empty
        // list j wraps round, but the loop body does not run.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2& a = pts[i];
            const Vec2& b = pts[j];
            // An edge counts only if its ends lie on different sides of the sample's row. That
            // skips horizontal edges, so the division cannot be by zero, and a vertex shared by
            // two edges is not counted twice when the outline passes through the row there.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
}

Inside circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        // rx and ry are divisors and must not be zero.
        float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.f;
    };
}

Inside capsule(Vec2 a, Vec2 b, float r)
{
    return [=](float x, float y) { return seg_distance({x, y}, a, b) <= r; };
}

Paint solid(Colour c)
{
    return [=](float, float) { return c; };
}

Paint linear(Vec2 a, Colour ca, Vec2 b, Colour cb)
{
    // Worked out once here instead of for every sample.
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the point onto the line from a to b as a fraction of its length. From (0, 2) to
        // (0, 22), a point at y = 12 gives 10 * 20 / 400 = 0.5. If a and b coincide, ca is used
        // everywhere.
        float t = len2 > 0.f ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.f;
        return mix(ca, cb, clamp01(t));
    };
}

Paint radial(Vec2 c, float r, Colour inner, Colour outer)
{
    return [=](float x, float y) {
        // Past r the colour stays at outer. r must not be zero, or the centre would divide zero by
        // zero.
        float d = std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y));
        return mix(inner, outer, clamp01(d / r));
    };
}

Vec2 Affine::apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }

Affine Affine::inverse() const
{
    // The map must be invertible: a scale of 0 makes det zero and fills the result with infinities
    // or NaN.
    float det = m00 * m11 - m01 * m10;
    Affine r;
    r.m00 = m11 / det;
    r.m01 = -m01 / det;
    r.m10 = -m10 / det;
    r.m11 = m00 / det;
    // The new offset uses the already inverted matrix, so these two lines must come after the four
    // above. For scale 2 with tx = 10, m00 becomes 0.5 and tx becomes -5, which takes canvas x =
    // 10 back to 0.
    r.tx = -(r.m00 * tx + r.m01 * ty);
    r.ty = -(r.m10 * tx + r.m11 * ty);
    return r;
}

Affine Affine::rotate_deg(float deg, float tx, float ty)
{
    // Clockwise on a y-down screen is the usual counter-clockwise matrix.
    double a = deg * PI_DOUBLE / 180.0;
    // As a check, 90 degrees takes (1, 0) to (0, 1): from pointing right to pointing down the
    // screen.
    Affine m;
    m.m00 = static_cast<float>(std::cos(a));
    m.m01 = static_cast<float>(-std::sin(a));
    m.m10 = static_cast<float>(std::sin(a));
    m.m11 = static_cast<float>(std::cos(a));
    m.tx = tx;
    m.ty = ty;
    return m;
}

Affine Affine::scale(float s, float tx, float ty)
{
    Affine m;
    m.m00 = s;
    m.m11 = s;
    m.tx = tx;
    m.ty = ty;
    return m;
}

Layer transformed(const Layer& l, const Affine& to_canvas)
{
    // render() asks about canvas points while the layer answers in local ones, so each sample
    // travels through the inverse. It is computed once and captured by value, with copies of both
    // functions, so l need not outlive the result.
    Affine inv = to_canvas.inverse();
    Inside in = l.inside;
    Paint pa = l.paint;
    // The min and max bounds keep their infinite defaults: those of l are in local coordinates and
    // are not carried over, so render() tests this layer at each pixel of its rectangle.
    return {[=](float x, float y) {
                Vec2 p = inv.apply({x, y});
                return in(p.x, p.y);
            },
            [=](float x, float y) {
                Vec2 p = inv.apply({x, y});
                return pa(p.x, p.y);
            }};
}

float seg_distance(Vec2 p, Vec2 a, Vec2 b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // Clamping t makes points beyond either end measure to that end, which gives capsule() its
    // round caps. A zero-length segment is treated as the point a.
    float t = len2 > 0.f ? clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0.f;
    float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

void glow(Image& img, float cx, float cy, float radius, Colour c, float k)
{
    // The square reaches 2.5 radii, where the falloff is exp(-6.25), about 0.002. That is already
    // under the 0.004 cut-off below, so the square's edge does not show.
    int r = static_cast<int>(std::ceil(radius * 2.5f));
    int x0 = static_cast<int>(std::floor(cx)) - r, y0 = static_cast<int>(std::floor(cy)) - r;
    for (int y = y0; y <= y0 + 2 * r + 1; ++y)
        for (int x = x0; x <= x0 + 2 * r + 1; ++x) {
            float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            float f = std::exp(-(dx * dx + dy * dy));
            if (f > 0.004f)
                img.add(x, y, c, f * k);
        }
}

// ---------------------------------------------------------------- noise

static float lattice(int x, int y, uint32_t seed)
{
    // Negative coordinates wrap to large unsigned values, which is well defined, so the lattice
    // extends in every direction. The same cell corner and seed give the same value each time.
    uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float value_noise(float x, float y, uint32_t seed)
{
    // floor() and not a plain cast, which would round towards zero: x = -0.3 must fall in cell -1
    // with u = 0.7 for the noise to be continuous across zero.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float u = x - fx, v = y - fy;
    // Easing the weights gives them zero slope at the cell borders, so neighbouring cells meet
    // without a crease.
    u = u * u * (3.f - 2.f * u);
    v = v * v * (3.f - 2.f * v);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

float fbm(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so the finer layers are not shrunken copies of the first.
        sum += amp * value_noise(x, y, seed + static_cast<uint32_t>(i) * 1013u);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        amp *= 0.5f;
    }
    // Dividing by the sum of the weights keeps the result within the range of one octave; three
    // octaves weigh 0.5 + 0.25 + 0.125 = 0.875. octaves must be at least 1, or this is 0 / 0.
    return sum / norm;
}

// ---------------------------------------------------------------- output

static uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.f)); }

std::vector<uint8_t> to_rgba8(const Image& img, bool sprite_rules)
{
    std::vector<uint8_t> out(static_cast<size_t>(img.w()) * img.h() * 4);
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x) {
            Colour c = img.get(x, y);
            uint8_t r = to8(c.r), g = to8(c.g), b = to8(c.b), a = to8(c.a);
            if (sprite_rules) {
                // Nearly transparent pixels are dropped entirely. This also bounds the brightening
                // below: at a = 12 need is 43, and it shrinks as alpha grows.
                if (a < 12) {
                    r = g = b = a = 0;
                } else {
                    // Need max(r,g,b) * a >= 2 * 255 so the premultiplied
                    // colour is non-zero however the reader rounds.
                    int m = std::max(r, std::max(g, b));
                    // Division rounding up: a = 100 gives 609 / 100 = 6, and 6 * 100 passes 510
                    // where 5 * 100 would not.
                    int need = (2 * 255 + a - 1) / a;
                    if (m < need) {
                        if (m == 0) {
                            // Black has no hue to scale, so it becomes the darkest grey that
                            // qualifies; opaque black turns into (2, 2, 2).
                            r = g = b = static_cast<uint8_t>(need);
                        } else {
                            // Scales all three channels by need / m, rounding up, which roughly
                            // keeps the hue. With m = 2 and need = 6 the brightest channel lands
                            // on 6, while a zero channel stays zero.
                            r = static_cast<uint8_t>(std::min(255, (r * need + m - 1) / m));
                            g = static_cast<uint8_t>(std::min(255, (g * need + m - 1) / m));
                            b = static_cast<uint8_t>(std::min(255, (b * need + m - 1) / m));
                        }
                    }
                }
            } else if (a == 0) {
                // An alpha too small for 8 bits rounds to 0 while its colour may not, so the
                // colour is cleared to match.
                r = g = b = 0;
            }
            uint8_t* p = &out[(static_cast<size_t>(y) * img.w() + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    return out;
}

std::vector<uint8_t> to_rgb8(const Image& img)
{
    std::vector<uint8_t> out(static_cast<size_t>(img.w()) * img.h() * 3);
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x) {
            Colour c = img.get(x, y);
            uint8_t* p = &out[(static_cast<size_t>(y) * img.w() + x) * 3];
            // get() returns straight colour, so multiplying by alpha is what composites it over
            // black.
            p[0] = to8(c.r * c.a);
            p[1] = to8(c.g * c.a);
            p[2] = to8(c.b * c.a);
        }
    return out;
}

static bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& bytes, int channels)
{
    const std::string error = png_write(path, {w, h, channels, bytes}, PNG_TIGHTEST_PACKING);
    if (!error.empty())
        std::fprintf(stderr, "brax-assetgen: %s\n", error.c_str());
    return error.empty();
}

bool write_png_rgba(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    return write_png(path, w, h, rgba, PNG_RGBA);
}

bool write_png_rgb(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb)
{
    return write_png(path, w, h, rgb, PNG_RGB);
}

bool write_bmp24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb)
{
    // Byte order in memory R, G, B: masks for a little-endian 24-bit pixel.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (!s) {
        std::fprintf(stderr, "brax-assetgen: SDL_CreateRGBSurface: %s\n", SDL_GetError());
        return false;
    }
    SDL_LockSurface(s);
    // Rows are copied one at a time because the surface's pitch can be wider than w * 3 through
    // padding. rgb must hold w * h * 3 bytes, as the copy does not check.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    rgb.data() + static_cast<size_t>(y) * w * 3, static_cast<size_t>(w) * 3);
    SDL_UnlockSurface(s);
    int rc = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0)
        std::fprintf(stderr, "brax-assetgen: SDL_SaveBMP %s: %s\n", path.c_str(), SDL_GetError());
    return rc == 0;
}

std::vector<uint8_t> tga_rle_packets(const std::vector<uint8_t>& rgb)
{
    const size_t n = rgb.size() / 3;
    auto same = [&](size_t i, size_t j) { return std::memcmp(&rgb[i * 3], &rgb[j * 3], 3) == 0; };
    auto put_bgr = [&](std::vector<uint8_t>& out, size_t i) {
        out.push_back(rgb[i * 3 + 2]);
        out.push_back(rgb[i * 3 + 1]);
        out.push_back(rgb[i * 3 + 0]);
    };
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        // A packet's count field has 7 bits and stores the length minus one, hence the limit of
        // 128; a longer run continues in another packet.
        while (i + run < n && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2) {
            // The top bit marks a run: five equal pixels become 0x84 followed by a single pixel.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            put_bgr(out, i);
            i += run;
            continue;
        }
        // Raw packet: up to where the next run of two or more starts.
        size_t len = 1;
        // Stops before a pixel that equals its successor, leaving it to start a run. For A B C C
        // this writes a raw packet of two, then a run of two. The bounds test comes before same(),
        // so the last pixel is not compared past the end.
        while (i + len < n && len < 128 && !(i + len + 1 < n && same(i + len, i + len + 1)))
            ++len;
        out.push_back(static_cast<uint8_t>(len - 1));
        for (size_t k = 0; k < len; ++k)
            put_bgr(out, i + k);
        i += len;
    }
    return out;
}

bool write_tga_rle24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb)
{
    uint8_t header[18] = {};
    header[2] = 10;  // run-length true-colour
    // Sizes are stored low byte first in 16 bits: 320 becomes 0x40, 0x01. Neither side may exceed
    // 65535.
    header[12] = static_cast<uint8_t>(w & 0xFF);
    header[13] = static_cast<uint8_t>(w >> 8);
    header[14] = static_cast<uint8_t>(h & 0xFF);
    header[15] = static_cast<uint8_t>(h >> 8);
    header[16] = 24;
    header[17] = 0x20;  // rows top to bottom
    std::vector<uint8_t> body = tga_rle_packets(rgb);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "brax-assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
              std::fwrite(body.data(), 1, body.size(), f) == body.size();
    // fclose() comes first so that the file is closed even after a failed write. Its result counts
    // too, because buffered data may only reach the disk here.
    return (std::fclose(f) == 0) && ok;
}

bool save_sprite(const std::string& path, const Image& img)
{
    return write_png_rgba(path, img.w(), img.h(), to_rgba8(img, true));
}

bool save_opaque_png(const std::string& path, const Image& img)
{
    return write_png_rgb(path, img.w(), img.h(), to_rgb8(img));
}

bool save_bmp(const std::string& path, const Image& img)
{
    return write_bmp24(path, img.w(), img.h(), to_rgb8(img));
}

bool make_dirs(const std::string& path)
{
    std::string cur;
    // Runs one step past the end so that the last component is created like the others: "a/b/c"
    // makes a, then a/b, then a/b/c.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            // cur is empty at a leading slash, where there is nothing to create. A directory that
            // already exists is not an error, so repeated calls succeed.
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "brax-assetgen: mkdir %s: %s\n", cur.c_str(), std::strerror(errno));
                return false;
            }
        }
        if (i < path.size())
            cur += path[i];
    }
    return true;
}

}  // namespace ag
