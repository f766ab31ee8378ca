// test_fit.cpp -- where the picture lands on every screen it is shown on
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fit.h"

namespace {

constexpr int PIC_W = 320;
constexpr int PIC_H = 240;

struct Case {
    const char* what;
    int screen_w, screen_h;
    PictureFit want;  // x, y, w, h, steps, smooth
};

// The handheld panels of the port manager's device table, desktop screens
// in full screen, and the edges of the rule.
constexpr Case CASES[] = {
    // panel           screen        x    y     w     h  steps smooth
    {"640 x 480", 640, 480, {0, 0, 640, 480, 2, 0}},
    {"1920 x 1080", 1920, 1080, {320, 60, 1280, 960, 4, 0}},  // 89 % of the height
    {"854 x 480", 854, 480, {107, 0, 640, 480, 2, 0}},
    {"480 x 320", 480, 320, {27, 0, 426, 320, 2, 1}},  // 1 would fill 75 %
    {"1280 x 720", 1280, 720, {160, 0, 960, 720, 3, 0}},
    {"720 x 480", 720, 480, {40, 0, 640, 480, 2, 0}},
    {"720 x 720", 720, 720, {40, 120, 640, 480, 2, 0}},  // 89 % of the 540 the width allows
    {"960 x 544", 960, 544, {160, 32, 640, 480, 2, 0}},
    {"1024 x 768", 1024, 768, {32, 24, 960, 720, 3, 0}},
    {"1280 x 800", 1280, 800, {160, 40, 960, 720, 3, 0}},
    {"1280 x 960", 1280, 960, {0, 0, 1280, 960, 4, 0}},
    {"1920 x 1152", 1920, 1152, {320, 96, 1280, 960, 4, 0}},  // 83 %
    {"1366 x 768", 1366, 768, {203, 24, 960, 720, 3, 0}},
    {"3840 x 2160", 3840, 2160, {480, 0, 2880, 2160, 9, 0}},
    // edges
    {"the picture's own size", 320, 240, {0, 0, 320, 240, 1, 0}},
    {"an exact fit at 3", 960, 720, {0, 0, 960, 720, 3, 0}},
    {"80 % exactly: 1 of 300 rows", 400, 300, {40, 30, 320, 240, 1, 0}},
    {"just under 80 %: 1 of 303 rows", 404, 303, {0, 0, 404, 303, 2, 1}},
    {"portrait, 480 wide", 480, 854, {0, 247, 480, 360, 2, 1}},
    {"portrait, 720 wide", 720, 1280, {40, 400, 640, 480, 2, 0}},
    {"smaller than the picture", 160, 120, {0, 0, 160, 120, 1, 1}},
    {"narrower than the picture", 200, 600, {0, 225, 200, 150, 1, 1}},
    {"no screen", 0, 0, {0, 0, 0, 0, 1, 0}},
};

void expect_fit(const PictureFit& got, const Case& c)
{
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
    EXPECT_EQ(got.w, c.want.w) << c.what;
    EXPECT_EQ(got.h, c.want.h) << c.what;
    EXPECT_EQ(got.steps, c.want.steps) << c.what;
    EXPECT_EQ(got.smooth, c.want.smooth) << c.what;
}

}  // namespace

TEST(FitPicture, EveryScreenOfTheTable)
{
    for (const Case& c : CASES)
        expect_fit(fit_picture(PIC_W, PIC_H, c.screen_w, c.screen_h), c);
}

// Whole steps alone, for a screen that can only be scaled by the nearest
// pixel: where fit_picture fills sharply, the largest whole step instead;
// where it has whole steps, the same.
constexpr Case WHOLE_CASES[] = {
    // screen                      x    y     w     h  steps smooth
    {"480 x 320", 480, 320, {80, 40, 320, 240, 1, 0}},
    {"just under 80 %: 404 x 303", 404, 303, {42, 31, 320, 240, 1, 0}},
    {"portrait, 480 wide", 480, 854, {80, 307, 320, 240, 1, 0}},
    {"1920 x 1080", 1920, 1080, {320, 60, 1280, 960, 4, 0}},
    {"720 x 720", 720, 720, {40, 120, 640, 480, 2, 0}},
    {"smaller than the picture", 160, 120, {0, 0, 160, 120, 1, 1}},
    {"no screen", 0, 0, {0, 0, 0, 0, 1, 0}},
};

TEST(FitPicture, WholeStepsAloneWhereNothingScalesSmoothly)
{
    for (const Case& c : WHOLE_CASES)
        expect_fit(fit_picture_whole(PIC_W, PIC_H, c.screen_w, c.screen_h), c);
}

// Over every screen from 100 x 100 to 2000 x 2000 in steps of 7: the
// picture lies inside the screen, centred to the pixel, keeps its shape
// to the pixel, and is never scaled up by less than it is shown at.
TEST(FitPicture, EveryScreenGetsTheWholePictureCentredInItsShape)
{
    for (int sw = 100; sw <= 2000; sw += 7)
        for (int sh = 100; sh <= 2000; sh += 7) {
            const PictureFit f = fit_picture(PIC_W, PIC_H, sw, sh);
            const std::string at = std::to_string(sw) + " x " + std::to_string(sh);
            ASSERT_GE(f.x, 0) << at;
            ASSERT_GE(f.y, 0) << at;
            ASSERT_LE(f.x + f.w, sw) << at;
            ASSERT_LE(f.y + f.h, sh) << at;
            ASSERT_LE(std::abs((sw - f.w) - 2 * f.x), 1) << at;
            ASSERT_LE(std::abs((sh - f.h) - 2 * f.y), 1) << at;
            ASSERT_LE(std::abs(f.w * PIC_H - f.h * PIC_W), PIC_W) << at;
            if (f.smooth) {
                ASSERT_GE(f.steps * PIC_W, f.w) << at;
            } else {
                ASSERT_EQ(f.w, f.steps * PIC_W) << at;
                ASSERT_EQ(f.h, f.steps * PIC_H) << at;
            }
        }
}

namespace {

struct WindowCase {
    const char* what;
    int area_w, area_h;    // the display's usable area
    int frame_w, frame_h;  // the window manager's frame: both sides, title bar and bottom
    int want;
};

// Usable areas as the desktops report them: the screen less a panel or
// taskbar, with the frames of common window managers (openbox's about
// 2 x 24, Windows 10's at 100 % 2 x 8 by 31 + 8).
constexpr WindowCase WINDOW_CASES[] = {
    // screen, panel                             area        frame   scale
    {"1280 x 720, no panel", 1280, 720, 2, 24, 2},  // 720 + 24 is too tall
    {"1366 x 768, 40-pixel panel", 1366, 728, 2, 24, 2},
    {"1280 x 800 (a handheld PC's desktop), 44-pixel panel", 1280, 756, 2, 30, 3},
    {"1920 x 1080, 40-pixel taskbar", 1920, 1040, 16, 39, 4},
    {"1920 x 1080 at 150 %, 72-pixel taskbar", 1920, 1008, 24, 57, 3},  // 960 + 57 is too tall
    {"2560 x 1440, 48-pixel taskbar", 2560, 1392, 16, 39, 5},
    {"3840 x 2160, 48-pixel taskbar", 3840, 2112, 16, 39, 8},
    {"3840 x 2160, no frame", 3840, 2160, 0, 0, 9},
    {"portrait 1080 x 1920, 40-pixel taskbar", 1080, 1880, 16, 39, 3},  // the width decides
    {"smaller than the picture: 300 x 200", 300, 200, 2, 24, 1},
    {"the picture's own size with a frame", 320, 240, 2, 24, 1},
    {"an exact fit at 3, frame included", 962, 744, 2, 24, 3},
    {"one row short of 3", 962, 743, 2, 24, 2},
    {"one column short of 3", 961, 744, 2, 24, 2},
    {"the frame alone decides: 3 without it, 2 with it", 1024, 740, 2, 24, 2},
    {"no usable area", 0, 0, 2, 24, 1},
};

}  // namespace

TEST(WindowScale, EveryDisplayOfTheTable)
{
    for (const WindowCase& c : WINDOW_CASES)
        EXPECT_EQ(window_scale(PIC_W, PIC_H, c.area_w, c.area_h, c.frame_w, c.frame_h), c.want) << c.what;
}

// Over usable areas from 100 x 100 to 4000 x 3000 and frames up to 60
// pixels: the window at the scale chosen fits whenever any window does,
// and one step more would not.
TEST(WindowScale, TheLargestWholeStepThatFits)
{
    for (int aw = 100; aw <= 4000; aw += 37)
        for (int ah = 100; ah <= 3000; ah += 29)
            for (int frame = 0; frame <= 60; frame += 20) {
                const int n = window_scale(PIC_W, PIC_H, aw, ah, frame / 2, frame);
                const std::string at = std::to_string(aw) + " x " + std::to_string(ah) + ", frame " +
                                       std::to_string(frame);
                ASSERT_GE(n, 1) << at;
                const bool fits = n * PIC_W + frame / 2 <= aw && n * PIC_H + frame <= ah;
                const bool any_fits = PIC_W + frame / 2 <= aw && PIC_H + frame <= ah;
                ASSERT_EQ(fits, any_fits) << at;
                ASSERT_FALSE((n + 1) * PIC_W + frame / 2 <= aw && (n + 1) * PIC_H + frame <= ah) << at;
            }
}
