// sprites.cpp -- the in-game sprites: the player's craft in 16 headings, the
// explosion, the three aliens, the pick-up and the shot.
#include <cmath>
#include <vector>

#include "assets.h"
#include "palette.h"

namespace ag {

namespace {

constexpr int SPRITE_SAMPLES = 8;  // samples per pixel side for vector sprites

std::vector<Vec2> mirrored(std::vector<Vec2> right)
{
    // Right half given nose to tail; the left half is its mirror, tail to nose.
    std::vector<Vec2> pts = right;
    for (size_t i = right.size(); i-- > 0;)
        if (right[i].x != 0.f)
            pts.push_back({-right[i].x, right[i].y});
    return pts;
}

// The craft in its own coordinates: one unit is one in-game pixel, origin at
// the centre of rotation, nose towards -y. Everything stays within 11.3
// units of the origin so that no heading clips the 24 x 24 frame.
std::vector<Layer> craft_layers()
{
    std::vector<Layer> L;
    // Wings: swept back, electric blue, lighter at the leading edge.
    auto wing = [&](float s) {
        std::vector<Vec2> p = {
            {s * 1.5f, -3.5f}, {s * 8.6f, 4.4f}, {s * 8.2f, 7.2f}, {s * 5.0f, 6.0f}, {s * 2.2f, 6.4f}};
        L.push_back({polygon(p), linear({s * 2.f, -1.f}, pal::cyan(), {s * 5.f, 6.f}, pal::electric_dark())});
        // Leading-edge stripe.
        std::vector<Vec2> e = {{s * 2.0f, -2.6f}, {s * 8.6f, 4.4f}, {s * 8.4f, 5.6f}, {s * 2.2f, -0.6f}};
        L.push_back({polygon(e), solid(pal::cyan_pale())});
    };
    wing(1.f);
    wing(-1.f);
    // Engine flame, under the hull's tail.
    L.push_back({polygon({{-1.6f, 5.5f}, {1.6f, 5.5f}, {0.f, 10.8f}}),
                 linear({0.f, 6.f}, pal::yellow(), {0.f, 10.5f}, pal::orange())});
    L.push_back({polygon({{-0.8f, 5.5f}, {0.8f, 5.5f}, {0.f, 8.6f}}), solid(pal::white_hot())});
    // Hull: a long dart, lit from the left.
    L.push_back({polygon(mirrored(
                     {{0.f, -10.8f}, {1.7f, -6.5f}, {3.2f, 0.5f}, {3.0f, 5.2f}, {1.8f, 6.6f}, {0.f, 6.6f}})),
                 linear({-2.8f, 0.f}, pal::hull_light(), {2.8f, 0.f}, pal::hull_shade())});
    // Spine shading on the right half to give the hull a ridge.
    L.push_back(
        {polygon({{0.f, -10.8f}, {1.7f, -6.5f}, {3.2f, 0.5f}, {3.0f, 5.2f}, {1.8f, 6.6f}, {0.f, 6.6f}}),
         linear({0.f, 0.f}, with_alpha(pal::hull_shade(), 0.0f), {3.2f, 0.f},
                with_alpha(pal::electric_dark(), 0.7f))});
    // Canopy in a dark frame.
    L.push_back({ellipse(0.f, -2.9f, 1.9f, 3.6f), solid(rgb(16, 26, 80))});
    L.push_back({ellipse(0.f, -3.1f, 1.3f, 2.9f),
                 linear({-1.f, -5.5f}, pal::cyan_pale(), {1.f, -0.5f}, rgb(20, 110, 230))});
    // Wing-tip lights.
    L.push_back({circle(7.9f, 6.1f, 0.95f), solid(pal::orange())});
    L.push_back({circle(-7.9f, 6.1f, 0.95f), solid(pal::orange())});
    // Tail fin accent.
    L.push_back(
        {polygon({{-0.55f, 1.8f}, {0.55f, 1.8f}, {0.55f, 5.6f}, {-0.55f, 5.6f}}), solid(pal::electric())});
    return L;
}

Image craft_frame(float deg)
{
    Image img(24, 24);
    std::vector<Layer> L;
    Affine place = Affine::rotate_deg(deg, 12.f, 12.f);
    for (const Layer& l : craft_layers())
        L.push_back(transformed(l, place));
    render(img, L, SPRITE_SAMPLES);
    return img;
}

bool write_player(const std::string& dir)
{
    Image sheet(16 * 24, 24);
    for (int h = 0; h < 16; ++h)
        sheet.draw(craft_frame(h * 22.5f), h * 24, 0);
    return save_sprite(dir + "/player.png", sheet);
}

// Fire colour for heat 0 (cold ember) .. 1 (white hot).
Colour fire(float heat)
{
    const Colour stops[] = {pal::ember(), pal::red(), pal::orange(), pal::yellow(), pal::white_hot()};
    float t = clamp01(heat) * 4.f;
    int i = static_cast<int>(t);
    if (i >= 4)
        return stops[4];
    return mix(stops[i], stops[i + 1], t - i);
}

bool write_explosion(const std::string& dir)
{
    // Per frame: radius of the ball, its peak heat, overall opacity, and
    // how much of it has burnt through to holes.
    struct Stage {
        float radius, heat, alpha, holes;
    };
    const Stage stages[6] = {
        {4.6f, 1.10f, 1.00f, 0.00f},  {6.8f, 1.05f, 1.00f, 0.00f},  {8.8f, 0.86f, 1.00f, 0.05f},
        {10.2f, 0.66f, 0.92f, 0.22f}, {11.0f, 0.46f, 0.70f, 0.42f}, {11.6f, 0.30f, 0.45f, 0.60f},
    };
    Image sheet(6 * 24, 24);
    Rng rng(0xB0011);
    // Sparks share directions across frames so they fly outwards.
    struct Spark {
        float angle, speed;
    };
    std::vector<Spark> sparks;
    for (int i = 0; i < 10; ++i)
        sparks.push_back({rng.range(0.f, TWO_PI), rng.range(0.7f, 1.15f)});

    for (int f = 0; f < 6; ++f) {
        const Stage& s = stages[f];
        Image img(24, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                float sr = 0, sg = 0, sb = 0, sa = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        float px = x + (i + 0.5f) / 3.f - 12.f, py = y + (j + 0.5f) / 3.f - 12.f;
                        float d = std::sqrt(px * px + py * py);
                        float n = fbm(px * 0.28f + 40.f, py * 0.28f + 40.f, 3, 77u);
                        float edge = s.radius * (0.78f + 0.4f * n);
                        if (d >= edge)
                            continue;
                        float inner = 1.f - d / edge;
                        float n2 = fbm(px * 0.55f + 11.f * f, py * 0.55f, 2, 53u);
                        float heat = s.heat * (0.3f + 0.8f * std::sqrt(inner)) * (0.62f + 0.6f * n2);
                        float a = s.alpha * smoothstep(0.f, 0.25f, inner);
                        if (s.holes > 0.f) {
                            float h = fbm(px * 0.45f + 3.f * f, py * 0.45f, 3, 91u);
                            a *= smoothstep(s.holes - 0.08f, s.holes + 0.12f, h + 0.35f * inner);
                        }
                        Colour c = fire(heat);
                        sr += c.r * a;
                        sg += c.g * a;
                        sb += c.b * a;
                        sa += a;
                    }
                if (sa <= 0.f)
                    continue;
                img.blend(x, y, {sr / sa, sg / sa, sb / sa, sa / 9.f});
            }
        // Sparks from frame 1 on: bright dots riding outwards, dimming.
        if (f >= 1) {
            for (const Spark& sp : sparks) {
                float r = (3.f + 2.0f * f) * sp.speed;
                if (r > 11.f)
                    continue;
                float sx = 12.f + std::cos(sp.angle) * r, sy = 12.f + std::sin(sp.angle) * r;
                Colour c = fire(1.05f - 0.12f * f);
                img.blend(static_cast<int>(sx), static_cast<int>(sy), c, 1.f - 0.1f * f);
            }
        }
        // Frame 0 is the flash: a white core with a hot halo.
        if (f == 0)
            glow(img, 12.f, 12.f, 2.4f, pal::white_hot(), 1.2f);
        sheet.draw(img, f * 24, 0);
    }
    return save_sprite(dir + "/explode.png", sheet);
}

// Wanderer: a drifting green jelly with one big eye and trailing tendrils.
Image wanderer()
{
    Image img(24, 24);
    std::vector<Layer> L;
    for (int i = 0; i < 4; ++i) {
        float x = 6.8f + i * 3.5f;
        float sway = (i % 2 ? 1.2f : -1.2f);
        L.push_back({capsule({x, 13.f}, {x + sway, 21.6f}, 1.05f),
                     linear({0.f, 13.f}, pal::lime(), {0.f, 22.f}, pal::green_dark())});
    }
    // Dome with a lower skirt.
    L.push_back(
        {ellipse(12.f, 11.f, 9.4f, 7.6f), radial({9.f, 6.5f}, 12.5f, rgb(220, 255, 160), rgb(30, 150, 60))});
    L.push_back({ellipse(12.f, 14.6f, 9.6f, 2.4f),
                 linear({0.f, 12.5f}, rgb(110, 240, 110), {0.f, 17.f}, rgb(30, 130, 60))});
    // Spots.
    L.push_back({circle(6.5f, 9.5f, 1.2f), solid(rgb(90, 200, 90))});
    L.push_back({circle(17.8f, 9.f, 1.0f), solid(rgb(90, 200, 90))});
    // Eye.
    L.push_back({ellipse(12.f, 10.f, 3.6f, 3.3f), solid(rgb(250, 255, 240))});
    L.push_back({circle(12.6f, 10.6f, 1.9f), solid(rgb(30, 60, 40))});
    L.push_back({circle(11.5f, 9.2f, 0.7f), solid(rgb(255, 255, 255))});
    render(img, L, SPRITE_SAMPLES);
    return img;
}

// Chaser: a spinning blade star, hot magenta, with a burning core.
Image chaser()
{
    Image img(24, 24);
    std::vector<Layer> L;
    std::vector<Vec2> star, inner;
    for (int i = 0; i < 8; ++i) {
        double a0 = (i * 45.0 - 90.0) * PI_15_DIGITS / 180.0;
        double a1 = a0 + 22.5 * PI_15_DIGITS / 180.0 * 1.25;  // swept blades
        float ro = (i % 2 == 0) ? 11.6f : 8.6f;
        star.push_back(
            {12.f + ro * static_cast<float>(std::cos(a0)), 12.f + ro * static_cast<float>(std::sin(a0))});
        star.push_back(
            {12.f + 5.4f * static_cast<float>(std::cos(a1)), 12.f + 5.4f * static_cast<float>(std::sin(a1))});
        inner.push_back({12.f + ro * 0.55f * static_cast<float>(std::cos(a0)),
                         12.f + ro * 0.55f * static_cast<float>(std::sin(a0))});
        inner.push_back(
            {12.f + 2.6f * static_cast<float>(std::cos(a1)), 12.f + 2.6f * static_cast<float>(std::sin(a1))});
    }
    L.push_back({polygon(star), radial({10.f, 10.f}, 12.f, rgb(255, 170, 230), rgb(170, 20, 130))});
    L.push_back({polygon(inner), solid(with_alpha(pal::magenta(), 0.85f))});
    L.push_back({circle(12.f, 12.f, 3.4f), solid(rgb(90, 0, 60))});
    L.push_back({circle(12.f, 12.f, 2.5f), radial({12.f, 12.f}, 2.5f, pal::white_hot(), pal::yellow())});
    render(img, L, SPRITE_SAMPLES);
    return img;
}

// Gunner: a squat armoured hull in amber with two heavy cannons and a
// centre gun, all pointing down at the player's level.
Image gunner()
{
    Image img(24, 24);
    std::vector<Layer> L;
    // Two long cannons hung under side pods, and a short centre gun.
    auto box = [](float x0, float y0, float x1, float y1) {
        return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    for (float s : {-1.f, 1.f}) {
        float cx = 12.f + s * 8.2f;
        L.push_back({box(cx - 1.0f, 10.f, cx + 1.0f, 21.f),
                     linear({cx - 0.9f, 0.f}, rgb(220, 226, 240), {cx + 0.9f, 0.f}, pal::gunmetal_dark())});
        L.push_back({box(cx - 1.6f, 15.5f, cx + 1.6f, 16.8f), solid(pal::gunmetal())});
        L.push_back({box(cx - 1.5f, 20.2f, cx + 1.5f, 22.8f), solid(pal::gunmetal())});
        L.push_back({box(cx - 0.7f, 21.6f, cx + 0.7f, 22.8f), solid(pal::yellow())});
    }
    L.push_back({box(11.2f, 14.f, 12.8f, 19.2f),
                 linear({11.2f, 0.f}, rgb(220, 226, 240), {12.8f, 0.f}, pal::gunmetal_dark())});
    L.push_back({box(11.6f, 18.2f, 12.4f, 19.2f), solid(pal::yellow())});
    // Hull: a wide octagon with a raised top deck.
    for (float s : {-1.f, 1.f})
        L.push_back({circle(12.f + s * 8.2f, 9.5f, 3.3f),
                     radial({12.f + s * 8.2f - 1.f, 8.5f}, 3.5f, rgb(220, 226, 240), pal::gunmetal_dark())});
    L.push_back({polygon({{8.f, 2.f},
                          {16.f, 2.f},
                          {18.f, 5.f},
                          {18.f, 11.f},
                          {16.f, 15.f},
                          {8.f, 15.f},
                          {6.f, 11.f},
                          {6.f, 5.f}}),
                 linear({0.f, 2.f}, rgb(255, 210, 100), {0.f, 16.f}, pal::amber_dark())});
    L.push_back(
        {polygon({{8.8f, 3.3f}, {15.2f, 3.3f}, {16.6f, 6.f}, {7.4f, 6.f}}), solid(rgb(255, 236, 160))});
    // Armour seams and the visor slit, glowing red.
    L.push_back(
        {polygon({{6.f, 11.6f}, {18.f, 11.6f}, {17.7f, 12.3f}, {6.3f, 12.3f}}), solid(rgb(120, 50, 10))});
    L.push_back(
        {polygon({{8.f, 8.2f}, {16.f, 8.2f}, {15.2f, 10.2f}, {8.8f, 10.2f}}), solid(rgb(60, 10, 20))});
    L.push_back({polygon({{9.f, 8.7f}, {15.f, 8.7f}, {14.5f, 9.7f}, {9.5f, 9.7f}}),
                 linear({8.f, 0.f}, pal::red(), {16.f, 0.f}, pal::yellow())});
    render(img, L, SPRITE_SAMPLES);
    // Hot muzzles.
    for (float s : {-1.f, 1.f})
        glow(img, 12.f + s * 8.2f, 22.6f, 1.3f, pal::orange(), 0.7f);
    return img;
}

Image power_up()
{
    Image img(14, 14);
    std::vector<Layer> L;
    // A dark glass disc inside a gold ring, a white star at its heart.
    L.push_back({circle(7.f, 7.f, 5.f), radial({7.f, 7.f}, 5.f, with_alpha(rgb(60, 40, 140), 0.9f),
                                               with_alpha(rgb(20, 10, 60), 0.9f))});
    Inside ring_out = circle(7.f, 7.f, 6.4f), ring_in = circle(7.f, 7.f, 4.7f);
    L.push_back({[=](float x, float y) { return ring_out(x, y) && !ring_in(x, y); },
                 linear({3.f, 2.f}, rgb(255, 250, 190), {11.f, 12.f}, pal::orange())});
    std::vector<Vec2> star;
    for (int i = 0; i < 8; ++i) {
        double a = (i * 45.0 - 90.0) * PI_15_DIGITS / 180.0;
        float r = (i % 2 == 0) ? 4.3f : 1.5f;
        star.push_back(
            {7.f + r * static_cast<float>(std::cos(a)), 7.f + r * static_cast<float>(std::sin(a))});
    }
    L.push_back({polygon(star), radial({7.f, 7.f}, 4.3f, rgb(255, 255, 255), pal::cyan())});
    render(img, L, SPRITE_SAMPLES);
    return img;
}

Image bullet()
{
    Image img(4, 4);
    render(img, {{circle(2.f, 2.f, 1.9f), radial({2.f, 2.f}, 1.9f, pal::white_hot(), pal::yellow())}},
           SPRITE_SAMPLES);
    return img;
}

}  // namespace

void draw_craft(Image& img, float cx, float cy, float scale, float deg)
{
    Affine place = Affine::rotate_deg(deg, cx, cy);
    place.m00 *= scale;
    place.m01 *= scale;
    place.m10 *= scale;
    place.m11 *= scale;
    std::vector<Layer> L;
    for (const Layer& l : craft_layers())
        L.push_back(transformed(l, place));
    int r = static_cast<int>(12.f * scale) + 2;
    render(img, L, 4, static_cast<int>(cx) - r, static_cast<int>(cy) - r, static_cast<int>(cx) + r,
           static_cast<int>(cy) + r);
}

bool write_sprites(const std::string& dir)
{
    return write_player(dir) && write_explosion(dir) && save_sprite(dir + "/alien1.png", wanderer()) &&
           save_sprite(dir + "/alien2.png", chaser()) && save_sprite(dir + "/alien3.png", gunner()) &&
           save_sprite(dir + "/power.png", power_up()) && save_sprite(dir + "/bullet.png", bullet());
}

}  // namespace ag
