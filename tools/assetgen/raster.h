// raster.h -- the generator's drawing canvas, supersampled shapes, noise and
// the image writers (PNG through libpng, 24-bit BMP through SDL_SaveBMP,
// run-length TGA by hand).
//
// Everything here is deterministic: no clock, no rand(), no hash-map order,
// so that the same program writes the same bytes on every run.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

// SplitMix64: small, fast and the same on every machine. Each asset seeds
// its own generator, so changing one picture never reshuffles another.
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint32_t next();
    float uniform();                  // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    int below(int n);                 // [0, n)
  private:
    uint64_t s_;
};

// Colour with straight (non-premultiplied) alpha, channels 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};
Colour rgb(int r, int g, int b, float a = 1.f);  // channels given as 0..255
Colour mix(Colour p, Colour q, float t);         // t = 0 gives p
Colour with_alpha(Colour c, float a);
Colour brighten(Colour c, float k);  // rgb * k, alpha kept

struct Vec2 {
    float x = 0, y = 0;
};

// Pi in the precisions the pictures and sounds were first made with: each
// keeps its files' bytes.
constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831853f;
constexpr double PI_15_DIGITS = 3.14159265358979;
constexpr double PI_DOUBLE = 3.14159265358979323846;

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// A floating-point canvas, premultiplied alpha internally.
class Image {
  public:
    Image() = default;
    Image(int w, int h);
    int w() const { return w_; }
    int h() const { return h_; }

    Colour get(int x, int y) const;    // straight alpha
    void set(int x, int y, Colour c);  // straight alpha
    // Source-over with the colour's alpha times `cover`. Off-canvas is ignored.
    void blend(int x, int y, Colour c, float cover = 1.f);
    // Adds light: rgb += c.rgb * k, alpha grows towards 1 the same way.
    void add(int x, int y, Colour c, float k);
    void fill(Colour c);
    void draw(const Image& src, int dx, int dy);  // source-over blit

  private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;  // r, g, b, a premultiplied
};

// A shape layer for supersampled rendering: `inside` decides coverage for
// one sample point, `paint` its colour there (both in canvas pixels, with
// pixel (x, y) covering [x, x+1) x [y, y+1)).
using Inside = std::function<bool(float x, float y)>;
using Paint = std::function<Colour(float x, float y)>;
struct Layer {
    Inside inside;
    Paint paint;
    // Canvas pixels beyond which `inside` is never true: render() asks a
    // layer nothing about a pixel outside them. Everywhere by default.
    float min_x = -INFINITY, min_y = -INFINITY, max_x = INFINITY, max_y = INFINITY;
};

// Renders the layers, bottom first, with ss x ss samples per pixel over the
// pixel rectangle [x0, x1) x [y0, y1), then composites the result over the
// canvas. Samples are composed before averaging, so shared edges between
// layers show no seams.
void render(Image& img, const std::vector<Layer>& layers, int ss, int x0, int y0, int x1, int y1);
void render(Image& img, const std::vector<Layer>& layers, int ss);

// Shape and paint builders.
Inside polygon(std::vector<Vec2> pts);  // even-odd rule
Inside circle(float cx, float cy, float r);
Inside ellipse(float cx, float cy, float rx, float ry);
Inside capsule(Vec2 a, Vec2 b, float r);  // thick round-capped line
Paint solid(Colour c);
Paint linear(Vec2 a, Colour ca, Vec2 b, Colour cb);
Paint radial(Vec2 c, float r, Colour inner, Colour outer);

// An affine map x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty.
struct Affine {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const;
    Affine inverse() const;
    // Rotation by `deg` clockwise on screen (y grows downwards) about the
    // origin, then translation to (tx, ty).
    static Affine rotate_deg(float deg, float tx, float ty);
    static Affine scale(float s, float tx, float ty);
};
// The layer drawn through `to_canvas`: it is defined in its own local
// coordinates and `to_canvas` places it on the canvas.
Layer transformed(const Layer& l, const Affine& to_canvas);

// Distance from p to the segment ab.
float seg_distance(Vec2 p, Vec2 a, Vec2 b);

// Soft additive light: intensity falls off as exp(-(d/radius)^2).
void glow(Image& img, float cx, float cy, float radius, Colour c, float k);

// Smooth value noise in [0, 1] on an integer lattice with the given seed,
// and a fractal sum of `octaves` of it.
float value_noise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);

// 8-bit output buffers. `sprite_rules` makes every pixel either (0,0,0,0) or
// one whose colour stays non-zero once premultiplied by its alpha: the game
// treats a pixel as solid exactly when its stored value is non-zero.
std::vector<uint8_t> to_rgba8(const Image& img, bool sprite_rules);
std::vector<uint8_t> to_rgb8(const Image& img);  // composited over black

bool write_png_rgba(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
bool write_png_rgb(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb);
bool write_bmp24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb);
// Run-length true-colour TGA (type 10), 24 bits, top-left origin.
bool write_tga_rle24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb);
std::vector<uint8_t> tga_rle_packets(const std::vector<uint8_t>& rgb);

// Convenience: writes a sprite PNG (sprite rules) or an opaque one.
bool save_sprite(const std::string& path, const Image& img);
bool save_opaque_png(const std::string& path, const Image& img);
bool save_bmp(const std::string& path, const Image& img);

bool make_dirs(const std::string& path);  // mkdir -p

}  // namespace ag
