// test_shot.cpp -- brax-replay's PNG screenshots, at the screen's size and
// scaled: read back with libpng, every pixel of the picture is the colour
// of the screen pixel it covers
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "frames.h"
#include "gfx/surface.h"
#include "support/headless.h"

namespace {

// An odd size, so that a scaled row or column off by one shows.
constexpr int SHOT_W = 7;
constexpr int SHOT_H = 5;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// On failure the picture comes back 0 by 0 with no pixels, so the caller's size assertions fail
// before any pixel is indexed.
Picture read_png(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    // Asks libpng for three bytes a pixel whatever the file stores. It has to be set before
    // PNG_IMAGE_SIZE, which works the buffer size out from it.
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the test's (y * width + x) * 3 index
    // relies on.
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

class Shot : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override
    {
        // Comes first because the surface below copies its colour masks from screen.
        start_headless();
        // The screen's own 16-bit format, every pixel another colour.
        surface = SDL_CreateRGBSurface(0, SHOT_W, SHOT_H, 16, screen->format->Rmask, screen->format->Gmask,
                                       screen->format->Bmask, 0);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < SHOT_H; y++)
            for (int x = 0; x < SHOT_W; x++) {
                SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                // The largest values, 37 * 6 = 222 and 51 * 4 = 204, fit a byte, and blue falls no
                // lower than 200 - 9 * 10 = 110, so nothing wraps.
                SDL_FillRect(surface, &r,
                             SDL_MapRGB(surface->format, static_cast<Uint8>(37 * x),
                                        static_cast<Uint8>(51 * y), static_cast<Uint8>(200 - 9 * (x + y))));
            }
    }
    void TearDown() override { SDL_FreeSurface(surface); }

    SDL_Surface* surface = nullptr;
    ScratchDir scratch;
};

TEST_P(Shot, EveryPixelIsASquareOfItsScreenPixel)
{
    const int scale = GetParam();
    ASSERT_TRUE(write_png(surface, "shot.png", scale));
    const Picture p = read_png("shot.png");
    ASSERT_EQ(p.width, SHOT_W * scale);
    ASSERT_EQ(p.height, SHOT_H * scale);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            // Integer division maps each scale by scale block to one source pixel: at scale 3,
            // picture columns 6 to 8 all read column 2.
            const uint32_t pixel = pixel_at(surface, x / scale, y / scale);
            Uint8 r, g, b;
            // The expected colour is decoded from the stored 16-bit pixel, not from the fill
            // formula, since packing has already dropped low bits.
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            const uint8_t* got = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            ASSERT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{r, g, b}))
                << "picture pixel " << x << "," << y << " at scale " << scale;
        }
}

INSTANTIATE_TEST_SUITE_P(Scales, Shot, ::testing::Values(1, 2, 3, MAX_SHOT_SCALE));

// Runs once, without a parameter, so GetParam must not be called here.
TEST_F(Shot, AScaleOutsideTheRangeWritesNothing)
{
    for (int scale : {0, -1, MAX_SHOT_SCALE + 1}) {
        EXPECT_FALSE(write_png(surface, "bad.png", scale)) << scale;
        EXPECT_NE(access("bad.png", F_OK), 0) << scale;
    }
}

}  // namespace
