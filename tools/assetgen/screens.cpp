// screens.cpp -- the full-screen pictures (star field, intro, title, menu,
// credits, level complete, game over), the play-field overlay and the menu
// item pictures. All are 320 x 240, the handheld's screen.
#include <cmath>
#include <string>
#include <vector>

#include "assets.h"
#include "font.h"
#include "palette.h"

namespace ag {

namespace {

constexpr int W = 320, H = 240;

void fill_rect(Image& img, int x0, int y0, int x1, int y1, Colour c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.blend(x, y, c);
}

// A lit planet with an atmosphere rim, light from the upper left.
void planet(Image& img, float cx, float cy, float r, Colour lit, Colour dark, Colour air, uint32_t seed)
{
    int x0 = static_cast<int>(cx - r - 8), x1 = static_cast<int>(cx + r + 8);
    int y0 = static_cast<int>(cy - r - 8), y1 = static_cast<int>(cy + r + 8);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            // Atmosphere halo outside the disc.
            if (d > 1.f) {
                float h = std::exp(-(d - 1.f) * r / 3.5f);
                float side = clamp01(0.5f - 0.6f * (dx + dy) / std::max(d, 1e-3f));
                img.add(x, y, air, 0.55f * h * (0.35f + side));
                continue;
            }
            float z = std::sqrt(std::max(0.f, 1.f - d * d));
            float light = clamp01(-0.55f * dx - 0.6f * dy + 0.58f * z);
            // Banded surface: latitude stripes bent by noise.
            float band = fbm(dx * 2.f + 5.f, dy * 7.f + 2.f * fbm(dx * 3.f, dy * 3.f, 3, seed), 4, seed + 7);
            Colour surf = mix(dark, lit, clamp01(0.25f + 0.9f * band));
            Colour c = brighten(surf, 0.12f + 0.95f * light);
            float rim = smoothstep(0.8f, 1.f, d) * clamp01(0.3f + light);
            c = mix(c, air, 0.55f * rim);
            float edge = clamp01((1.f - d) * r + 0.5f);  // anti-aliased limb
            img.blend(x, y, c, edge);
        }
}

// Small text with the game's own bitmap font, centred.
void label(Image& img, const std::string& s, int cy, Colour top, Colour bottom, int scale = 1)
{
    int x = (W - bitmap_text_width(s, scale)) / 2;
    bitmap_text(img, s, x, cy, top, bottom, scale, with_alpha(rgb(0, 0, 8), 0.85f));
}

LetterStyle title_style(float size)
{
    LetterStyle st;
    st.size = size;
    st.weight = 0.13f;
    st.spacing = 0.22f;
    st.top = rgb(255, 255, 255);
    st.bottom = rgb(80, 170, 255);
    st.outline = rgb(8, 16, 70);
    st.outline_px = std::max(1.5f, size * 0.05f);
    st.glow = pal::electric();
    st.glow_px = size * 0.15f;
    st.glow_k = 0.42f;
    st.slant = 0.18f;
    st.shine = true;
    return st;
}

Image overlay()
{
    Image img(W, H);
    // Score-line band: a dark glass strip with a lit lower edge.
    for (int y = 0; y < 18; ++y) {
        float t = y / 17.f;
        Colour c = mix(rgb(18, 26, 70), rgb(6, 8, 28), t);
        for (int x = 0; x < W; ++x)
            img.set(x, y, with_alpha(c, 0.86f));
    }
    for (int x = 0; x < W; ++x) {
        float fade = 0.55f + 0.45f * std::sin(PI * x / (W - 1));
        img.set(x, 16, with_alpha(pal::electric_dark(), 0.95f));
        img.set(x, 17, with_alpha(mix(pal::electric(), pal::cyan(), fade), 1.f));
    }
    // Recessed wells behind the two readouts ("Score ..." at x 69, "Lives ..."
    // at x 245, both at y 5 in the 8-pixel font).
    auto well = [&](int x0, int x1) {
        fill_rect(img, x0, 3, x1, 15, with_alpha(rgb(2, 4, 14), 0.75f));
        for (int x = x0; x < x1; ++x)
            img.blend(x, 14, with_alpha(pal::electric_dark(), 0.9f));
        for (int y = 3; y < 15; ++y) {
            img.blend(x0, y, with_alpha(pal::electric_dark(), 0.9f));
            img.blend(x1 - 1, y, with_alpha(pal::electric_dark(), 0.9f));
        }
    };
    well(65, 181);
    well(241, 313);
    // The game's mark at the far left.
    LetterStyle st = title_style(8.f);
    st.glow_px = 1.6f;
    st.glow_k = 0.5f;
    st.outline_px = 1.f;
    st.weight = 0.15f;
    display_text(img, "BRAX", 7.f, 3.5f, st);
    // A thin frame round the play field, brighter at the corners.
    auto frame = [&](int x, int y) {
        // Distance along the frame from the nearest corner, in pixels.
        float along = static_cast<float>(std::min(std::min(x, W - 1 - x) + std::min(y - 18, H - 1 - y), 60));
        float k = std::exp(-along / 18.f);
        img.set(x, y, with_alpha(mix(pal::electric_dark(), pal::cyan(), k), 0.55f + 0.4f * k));
    };
    for (int y = 18; y < H; ++y) {
        frame(0, y);
        frame(W - 1, y);
    }
    for (int x = 0; x < W; ++x)
        frame(x, H - 1);
    return img;
}

Image big_words(const std::vector<std::string>& lines, LetterStyle st, uint32_t seed,
                const std::string& under)
{
    Image img = star_field(W, H, seed, 0.8f);
    // Darken the middle so the lettering stands clear.
    for (int y = 0; y < H; ++y) {
        float k = std::exp(-std::pow((y - 110.f) / 70.f, 2.f));
        for (int x = 0; x < W; ++x)
            img.blend(x, y, with_alpha(pal::space_deep(), 0.6f * k));
    }
    float line_h = st.size * 1.55f;
    float y = 112.f - (lines.size() * line_h - (line_h - st.size)) / 2.f;
    for (const std::string& l : lines) {
        display_text_centered(img, l, W / 2.f, y, st);
        y += line_h;
    }
    // Rules above and below the words.
    float top = 112.f - (lines.size() * line_h) / 2.f - 12.f, bottom = y + 4.f;
    for (int x = 40; x < W - 40; ++x) {
        float k = std::sin(PI * (x - 40) / (W - 81));
        img.add(x, static_cast<int>(top), st.glow, 0.8f * k);
        img.add(x, static_cast<int>(bottom), st.glow, 0.8f * k);
    }
    if (!under.empty())
        label(img, under, static_cast<int>(bottom) + 14, rgb(230, 236, 255), rgb(150, 170, 220));
    return img;
}

Image intro_splash()
{
    Image img(W, H);
    // A near-black stage with a soft pool of light behind the mark.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float dx = (x - 160.f) / 160.f, dy = (y - 100.f) / 120.f;
            float k = std::exp(-(dx * dx + dy * dy) * 2.2f);
            img.set(x, y, mix(rgb(3, 4, 10), rgb(22, 30, 64), k));
        }
    // The game's emblem: the craft, nose up, in a lit hexagon frame.
    const float cx = 160.f, cy = 82.f, R = 38.f;
    auto hex = [&](float r) {
        std::vector<Vec2> p;
        for (int i = 0; i < 6; ++i) {
            double a = (i * 60.0 - 90.0) * PI_15_DIGITS / 180.0;
            p.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))});
        }
        return p;
    };
    std::vector<Vec2> outer = hex(R), inner = hex(R - 6.f);
    glow(img, cx, cy, 46.f, rgb(40, 90, 200), 0.35f);
    std::vector<Layer> L;
    Inside o = polygon(outer), i = polygon(inner);
    L.push_back({[=](float x, float y) { return o(x, y) && !i(x, y); },
                 linear({cx, cy - R}, pal::cyan_pale(), {cx, cy + R}, pal::electric())});
    render(img, L, 4, static_cast<int>(cx - R - 2), static_cast<int>(cy - R - 2),
           static_cast<int>(cx + R + 2), static_cast<int>(cy + R + 2));
    draw_craft(img, cx, cy + 2.f, 1.9f, 0.f);
    // Name.
    LetterStyle st;
    st.size = 20.f;
    st.weight = 0.12f;
    st.spacing = 0.45f;
    st.top = rgb(255, 255, 255);
    st.bottom = rgb(150, 200, 255);
    st.outline_px = 0.f;
    st.glow = pal::electric();
    st.glow_px = 4.f;
    st.glow_k = 0.4f;
    display_text_centered(img, "THE BRAX", 160.f, 136.f, st);
    st.size = 8.f;
    st.spacing = 1.2f;
    st.weight = 0.11f;
    st.glow_px = 0.f;
    st.top = pal::gold();
    st.bottom = pal::orange();
    display_text_centered(img, "DEVELOPERS", 160.f, 166.f, st);
    label(img, "present", 206, rgb(160, 170, 200), rgb(110, 120, 160));
    return img;
}

Image title()
{
    Image img = star_field(W, H, 0x717e, 1.f);
    // A gas giant low on the right, the craft climbing past it.
    planet(img, 262.f, 222.f, 66.f, rgb(120, 90, 230), rgb(30, 14, 80), pal::cyan(), 21u);
    display_text_centered(img, "BRAX", 160.f, 18.f, title_style(58.f));
    label(img, "DEEP SPACE ARCADE", 106, pal::cyan_pale(), pal::cyan());
    draw_craft(img, 70.f, 196.f, 2.2f, 22.5f);
    // Engine trail.
    // Engine trail, straight back from the tail (the craft is turned
    // 22.5 degrees, so "back" is down and a little left).
    const float bx = -0.3827f, by = 0.9239f;
    for (int i = 0; i < 26; ++i) {
        float t = i / 25.f, along = 20.f + 36.f * t;
        glow(img, 70.f + bx * along, 196.f + by * along, 3.4f - 2.5f * t, mix(pal::yellow(), pal::red(), t),
             0.2f * (1.f - t));
    }
    // The prompt band the game writes "-Start-" into stays plain and dark.
    for (int y = 124; y <= 142; ++y) {
        float edge = (y == 124 || y == 142) ? 0.6f : 1.f;
        for (int x = 0; x < W; ++x)
            img.blend(x, y, pal::space_deep(), edge);
    }
    // Fine lit rules just outside the band frame it.
    for (int x = 0; x < W; ++x) {
        float k = std::pow(std::sin(PI * x / (W - 1)), 3.f);
        img.add(x, 122, pal::electric(), 0.45f * k);
        img.add(x, 144, pal::electric(), 0.45f * k);
    }
    label(img, "BY THE BRAX DEVELOPERS", 230, rgb(120, 130, 170), rgb(90, 100, 140));
    return img;
}

Image menu_background()
{
    Image img = star_field(W, H, 0x3e9u, 0.9f);
    // Calm lower part: the stars sink into a plain deep blue by y = 150.
    for (int y = 100; y < H; ++y) {
        float k = smoothstep(104.f, 148.f, static_cast<float>(y));
        Colour c = mix(rgb(8, 10, 32), rgb(4, 5, 18), clamp01((y - 150.f) / 90.f));
        for (int x = 0; x < W; ++x)
            img.blend(x, y, c, k);
    }
    // Horizon glow line dividing the two parts.
    for (int x = 0; x < W; ++x) {
        float k = std::pow(std::sin(PI * x / (W - 1)), 2.f);
        img.add(x, 138, pal::electric(), 0.5f * k);
        img.add(x, 139, pal::cyan(), 0.8f * k);
        img.add(x, 140, pal::electric(), 0.3f * k);
    }
    display_text_centered(img, "BRAX", 160.f, 30.f, title_style(44.f));
    label(img, "MAIN MENU", 104, rgb(200, 220, 255), rgb(140, 170, 230));
    return img;
}

// One menu word; the selected look sits on a lit bar between chevrons.
Image menu_item(const std::string& word, bool selected)
{
    Image img(100, 24);
    LetterStyle st;
    st.size = 12.f;
    st.weight = 0.14f;
    st.spacing = 0.3f;
    st.outline_px = 1.2f;
    if (selected) {
        std::vector<Layer> L;
        auto pill = [](float x0, float y0, float x1, float y1, float r) {
            return [=](float x, float y) {
                float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.f);
                float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.f);
                return qx * qx + qy * qy <= r * r;
            };
        };
        L.push_back({pill(1.f, 1.f, 99.f, 23.f, 6.f), solid(pal::cyan())});
        L.push_back({pill(2.2f, 2.2f, 97.8f, 21.8f, 5.f),
                     linear({0.f, 2.f}, rgb(40, 120, 255), {0.f, 22.f}, rgb(14, 30, 120))});
        // Chevrons.
        L.push_back({polygon({{6.f, 7.f}, {11.f, 12.f}, {6.f, 17.f}, {8.f, 12.f}}), solid(pal::yellow())});
        L.push_back({polygon({{94.f, 7.f}, {89.f, 12.f}, {94.f, 17.f}, {92.f, 12.f}}), solid(pal::yellow())});
        render(img, L, 4);
        st.top = rgb(255, 255, 235);
        st.bottom = pal::yellow();
        st.outline = rgb(10, 20, 80);
        st.glow = pal::cyan();
        st.glow_px = 0.f;
    } else {
        st.top = rgb(150, 166, 210);
        st.bottom = rgb(90, 104, 160);
        st.outline = rgb(8, 12, 40);
    }
    // Long words shrink to fit between the chevrons.
    const float room = 72.f, wide = display_text_width(word, st);
    if (wide > room)
        st.size *= room / wide;
    display_text_centered(img, word, 50.f, 12.f - st.size / 2.f - st.weight * st.size, st);
    return img;
}

Image credits()
{
    Image img = star_field(W, H, 0xc4ed, 0.6f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.blend(x, y, with_alpha(pal::space_deep(), 0.45f));
    LetterStyle st = title_style(20.f);
    st.glow_px = 4.f;
    display_text_centered(img, "CREDITS", 160.f, 12.f, st);
    const Colour head0 = pal::gold(), head1 = pal::orange();
    const Colour body0 = rgb(236, 242, 255), body1 = rgb(170, 196, 240);
    int y = 50;
    auto head = [&](const std::string& s) {
        label(img, s, y, head0, head1);
        y += 12;
    };
    auto line = [&](const std::string& s) {
        label(img, s, y, body0, body1);
        y += 10;
    };
    head("MADE BY THE BRAX DEVELOPERS");
    y += 2;
    line("Free software under the zlib");
    line("licence: code, pictures, sound");
    line("and music alike.");
    y += 8;
    head("BUILT WITH");
    y += 2;
    line("SDL 1.2 / sdl12-compat");
    line("SDL_image   SDL_mixer");
    line("libpng   libvorbis");
    y += 8;
    head("EVERY PIXEL AND NOTE");
    y += 2;
    line("Each picture, glyph, sound and");
    line("tune in brax is drawn or played");
    line("by the game's own generator.");
    label(img, "Thanks for playing!", 226, pal::cyan_pale(), pal::cyan());
    return img;
}

}  // namespace

Image star_field(int w, int h, uint32_t seed, float nebula)
{
    Image img(w, h);
    // Base: deep blue-black, a little lighter towards the bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, mix(pal::space_deep(), rgb(8, 10, 30), float(y) / h));
    // Nebula: two colours of smooth cloud, kept faint so sprites and text
    // stay the brightest things on screen.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float fx = x / 90.f, fy = y / 90.f;
            float warp = fbm(fx * 0.7f, fy * 0.7f, 3, seed + 1);
            float a = fbm(fx + 2.f * warp, fy - warp, 5, seed + 2);
            float b = fbm(fx * 1.3f - warp, fy * 1.3f + 3.f, 5, seed + 3);
            float va = smoothstep(0.48f, 0.85f, a), vb = smoothstep(0.52f, 0.9f, b);
            img.add(x, y, pal::nebula_violet(), 0.22f * nebula * va);
            img.add(x, y, pal::nebula_teal(), 0.2f * nebula * vb);
            // Dust lanes darken the clouds slightly.
            float dust = smoothstep(0.55f, 0.75f, fbm(fx * 2.5f, fy * 2.5f, 3, seed + 4));
            img.blend(x, y, with_alpha(pal::space_deep(), 0.35f * dust * (va + vb > 0.1f ? 1.f : 0.f)));
        }
    Rng rng(0x5eed0000ull + seed);
    const int area = w * h;
    // Far stars: single dim pixels.
    for (int i = 0; i < area / 180; ++i) {
        int x = rng.below(w), y = rng.below(h);
        float b = rng.range(0.16f, 0.45f);
        img.add(x, y, rgb(200, 210, 255), b);
    }
    // Middle stars: brighter, some tinted, with a faint neighbour bleed.
    const Colour tints[] = {rgb(255, 255, 255), rgb(180, 210, 255), rgb(255, 230, 180), rgb(255, 170, 140),
                            rgb(160, 255, 240)};
    for (int i = 0; i < area / 1100; ++i) {
        float x = rng.range(0.f, float(w)), y = rng.range(0.f, float(h));
        Colour c = tints[rng.below(5)];
        float b = rng.range(0.5f, 0.85f);
        glow(img, x, y, 0.55f, c, b);
    }
    // A few bright stars with a soft halo and short cross flare.
    for (int i = 0; i < area / 9000; ++i) {
        float x = rng.range(8.f, w - 8.f), y = rng.range(8.f, h - 8.f);
        Colour c = tints[rng.below(5)];
        glow(img, x, y, 2.2f, c, 0.22f);
        glow(img, x, y, 0.7f, c, 1.f);
        for (int k = 2; k <= 4; ++k) {
            float f = 0.34f / (k - 1);
            int ix = static_cast<int>(x), iy = static_cast<int>(y);
            img.add(ix + k, iy, c, f);
            img.add(ix - k, iy, c, f);
            img.add(ix, iy + k, c, f);
            img.add(ix, iy - k, c, f);
        }
    }
    return img;
}

bool write_screens(const std::string& dir, const std::string& title_png)
{
    bool ok = save_bmp(dir + "/starfld1.bmp", star_field(W, H, 0x5741, 1.f));
    ok = ok && save_sprite(dir + "/game.png", overlay());

    LetterStyle done = title_style(28.f);
    done.slant = 0.12f;
    ok = ok && save_opaque_png(dir + "/levelcomplete.png",
                               big_words({"LEVEL", "COMPLETE"}, done, 0x1e7e1, "Well flown, pilot!"));
    LetterStyle over = title_style(40.f);
    over.top = rgb(255, 250, 200);
    over.bottom = pal::red();
    over.outline = rgb(60, 4, 10);
    over.glow = rgb(255, 60, 30);
    over.slant = 0.12f;
    ok = ok && save_opaque_png(dir + "/gameover.png", big_words({"GAME", "OVER"}, over, 0x6a3e, ""));

    ok = ok && save_bmp(dir + "/Intro1.bmp", intro_splash());
    Image t = title();
    ok = ok && save_bmp(dir + "/Intro2.bmp", t);
    if (ok && !title_png.empty()) {
        std::string parent = title_png.substr(0, title_png.find_last_of('/'));
        if (parent != title_png && !make_dirs(parent))
            return false;
        ok = save_opaque_png(title_png, t);
    }
    ok = ok && save_bmp(dir + "/menu.bmp", menu_background());

    const char* const items[][2] = {
        {"play", "PLAY"}, {"quit", "QUIT"}, {"resume", "RESUME"}, {"yes", "YES"}, {"no", "NO"}};
    for (const auto& it : items) {
        ok = ok && save_sprite(dir + "/men_" + it[0] + "_sel.png", menu_item(it[1], true));
        ok = ok && save_sprite(dir + "/men_" + it[0] + "_nosel.png", menu_item(it[1], false));
    }
    ok = ok && save_opaque_png(dir + "/credits.png", credits());
    return ok;
}

}  // namespace ag
