// test_fade.cpp -- fades and cross-fades on the virtual clock
//
// Every flip takes 20 ms of virtual time, so frames are exactly 20 ms
// apart. The alpha each frame was drawn with is recovered from the pixels
// flipped: the fades run on a 256 x 1 target holding a grey ramp, where
// each of the 256 overlay alphas gives a different row.
#include <gtest/gtest.h>

#include "gfx/fade.h"
#include "gfx/surface.h"
#include "support/gfx_support.h"
#include "support/headless.h"

#include <array>
#include <functional>
#include <vector>

namespace {

constexpr uint32_t FRAME_MS = 20;
constexpr int RAMP = 256;

SDL_Surface* new_ramp_format_surface(Uint32 flags)
{
    return SDL_CreateRGBSurface(flags, RAMP, 1, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
}

// What each flip showed: the overlay alpha that gives that row (-1
// when none does), and the virtual time.
std::vector<int> frame_alphas;
std::vector<uint32_t> frame_times;
std::array<std::array<uint32_t, RAMP>, 256> row_of_alpha;

void record_overlay_alpha(SDL_Surface* target)
{
    const auto* row = static_cast<const uint32_t*>(target->pixels);
    int found = -1;
    for (int a = 0; a < 256 && found < 0; a++)
        if (std::equal(row, row + RAMP, row_of_alpha[a].begin()))
            found = a;
    frame_alphas.push_back(found);
    frame_times.push_back(script_now());
}

SDL_Surface* cross_to = nullptr;
void record_to_alpha(SDL_Surface*)
{
    frame_alphas.push_back(cross_to->format->alpha);
    frame_times.push_back(script_now());
}

// A copy of the first frame flipped on the screen.
std::vector<uint16_t> first_frame, frame_51;
void record_screen(SDL_Surface* s)
{
    std::vector<uint16_t> pixels;
    for (int y = 0; y < s->h; y++) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        pixels.insert(pixels.end(), row, row + s->w);
    }
    frame_alphas.push_back(0);
    if (frame_alphas.size() == 1)
        first_frame = pixels;
    if (frame_alphas.size() == 51)
        frame_51 = pixels;
}

class Fade : public ::testing::Test {
  protected:
    void SetUp() override { begin(1000); }
    void TearDown() override
    {
        SDL_FreeSurface(target);
        SDL_FreeSurface(ramp);
        script_on_flip(nullptr);
    }

    // Clock at start_ms, flips of 20 ms, and a ramp picture with the
    // table of what each overlay alpha makes of it.
    void begin(uint32_t start_ms)
    {
        start_headless(start_ms);
        script_set_flip_cost(FRAME_MS);
        // One flip first, so the display's own pacing has nothing left to
        // wait for when the effect starts.
        flip_screen(screen);
        SDL_FreeSurface(target);
        SDL_FreeSurface(ramp);
        target = new_ramp_format_surface(0);
        ramp = new_ramp_format_surface(0);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(ramp, nullptr);
        for (int x = 0; x < RAMP; x++)
            static_cast<uint32_t*>(ramp->pixels)[x] = x | x << 8 | x << 16;
        SDL_Surface* black = new_ramp_format_surface(SDL_SRCALPHA);
        SDL_FillRect(black, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        for (int a = 0; a < 256; a++) {
            SDL_BlitSurface(ramp, nullptr, target, nullptr);
            SDL_SetAlpha(black, SDL_SRCALPHA, static_cast<Uint8>(a));
            SDL_BlitSurface(black, nullptr, target, nullptr);
            std::copy_n(static_cast<const uint32_t*>(target->pixels), RAMP, row_of_alpha[a].begin());
        }
        SDL_FreeSurface(black);
        SDL_FillRect(target, nullptr, 0);
        frame_alphas.clear();
        frame_times.clear();
    }

    SDL_Surface* target = nullptr;
    SDL_Surface* ramp = nullptr;
};

// The levels a 2-second effect draws with 20 ms frames: the first frame
// reads the clock before any time has passed, so it is followed by 100
// frames 20 ms apart, each 2.55 further on; none is drawn at the end level.
void expect_two_second_sequence(const std::vector<int>& alphas, int first, int last)
{
    ASSERT_EQ(alphas.size(), 101u);
    EXPECT_EQ(alphas[0], first);
    EXPECT_EQ(alphas[1], first);
    EXPECT_EQ(alphas[2], first == 255 ? 252 : 2);
    EXPECT_EQ(alphas[51], 127);
    EXPECT_EQ(alphas[100], last);
    for (size_t i = 1; i < alphas.size(); i++)
        EXPECT_EQ(first == 255 ? alphas[i] <= alphas[i - 1] : alphas[i] >= alphas[i - 1], true)
            << "frame " << i;
}

}  // namespace

TEST_F(Fade, FadeInStartsBlackAndEndsOnAlphaTwoAfterTwoSeconds)
{
    script_on_flip(record_overlay_alpha);
    uint32_t start = script_now();
    fade(target, ramp, 2, 0);
    expect_two_second_sequence(frame_alphas, 255, 2);
    EXPECT_EQ(script_now() - start, 101 * FRAME_MS);
}

TEST_F(Fade, FadeOutStartsBareAndEndsOnAlpha252)
{
    script_on_flip(record_overlay_alpha);
    fade(target, ramp, 2, 1);
    expect_two_second_sequence(frame_alphas, 0, 252);
    // Any direction but 0 fades out.
    frame_alphas.clear();
    fade(target, ramp, 2, -7);
    expect_two_second_sequence(frame_alphas, 0, 252);
}

TEST_F(Fade, ZeroSecondsEndsAfterOneFrame)
{
    script_on_flip(record_overlay_alpha);
    fade(target, ramp, 0, 0);
    EXPECT_EQ(frame_alphas, std::vector<int>{255});
    frame_alphas.clear();
    fade(target, ramp, 0, 1);
    EXPECT_EQ(frame_alphas, std::vector<int>{0});
}

TEST_F(Fade, ATickWrapBetweenReadingsAdvancesByTheTrueTime)
{
    script_on_flip(record_overlay_alpha);
    fade(target, ramp, 2, 0);
    std::vector<int> unwrapped = frame_alphas;

    // 236 ms before the counter wraps: the wrap falls in the twelfth frame.
    begin(0xFFFFFF00u);
    script_on_flip(record_overlay_alpha);
    uint32_t start = script_now();
    fade(target, ramp, 2, 0);
    EXPECT_LT(script_now(), start);  // the clock did wrap
    EXPECT_EQ(frame_alphas, unwrapped);

    begin(0xFFFFFF00u);
    script_on_flip(record_overlay_alpha);
    fade(target, ramp, 2, 1);
    expect_two_second_sequence(frame_alphas, 0, 252);
}

TEST_F(Fade, SlowerFramesTakeTheSameTime)
{
    // 40 ms frames: the level follows the clock, not the frame count.
    script_set_flip_cost(2 * FRAME_MS);
    script_on_flip(record_overlay_alpha);
    uint32_t start = script_now();
    fade(target, ramp, 2, 0);
    ASSERT_EQ(frame_alphas.size(), 51u);
    EXPECT_EQ(frame_alphas[0], 255);
    EXPECT_EQ(frame_alphas[2], 249);  // 255 - 5.1
    EXPECT_EQ(frame_alphas.back(), 5);
    EXPECT_EQ(script_now() - start, 51 * 2 * FRAME_MS);
}

// One frame that costs the whole 2 seconds: the second frame's update
// lands exactly on the end level, which ends the effect without drawing
// it. (With 20 ms frames the level never lands on 0 or 255 exactly.)
TEST_F(Fade, ALevelThatLandsExactlyOnItsEndIsNeverDrawn)
{
    script_set_flip_cost(2000);
    SDL_Surface* from = new_ramp_format_surface(0);
    SDL_Surface* to = new_ramp_format_surface(0);
    cross_to = to;
    const struct {
        const char* what;
        void (*record)(SDL_Surface*);
        std::function<void()> run;
        std::vector<int> drawn;
    } cases[] = {
        {"fade in", record_overlay_alpha, [&] { fade(target, ramp, 2, 0); }, {255, 255}},
        {"fade out", record_overlay_alpha, [&] { fade(target, ramp, 2, 1); }, {0, 0}},
        {"cross-fade", record_to_alpha, [&] { cross_fade(target, from, to, 2); }, {0, 0}},
    };
    for (const auto& c : cases) {
        frame_alphas.clear();
        script_on_flip(c.record);
        c.run();
        EXPECT_EQ(frame_alphas, c.drawn) << c.what;
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

TEST_F(Fade, OnTheScreenFadeInShowsBlackFirstAndFadeOutThePicture)
{
    SDL_Surface* picture = SDL_CreateRGBSurface(0, SCREEN_WIDTH, SCREEN_HEIGHT, 16, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, 0);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 255, 255));
    script_on_flip(record_screen);

    clear_screen(SDL_MapRGB(screen->format, 0, 0, 255));
    fade(screen, picture, 2, 0);
    EXPECT_EQ(frame_alphas.size(), 101u);
    EXPECT_EQ(first_frame, std::vector<uint16_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0));

    frame_alphas.clear();
    fade(screen, picture, 2, 1);
    EXPECT_EQ(first_frame, std::vector<uint16_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0xFFFF));
    // The picture itself is never drawn on.
    EXPECT_EQ(static_cast<const uint16_t*>(picture->pixels)[0], 0xFFFF);
    SDL_FreeSurface(picture);
}

TEST_F(Fade, FadingTheScreenItselfFadesWhatItShowed)
{
    // Left half white, right half red.
    clear_screen(SDL_MapRGB(screen->format, 255, 255, 255));
    SDL_Rect right = {SCREEN_WIDTH / 2, 0, SCREEN_WIDTH / 2, SCREEN_HEIGHT};
    SDL_FillRect(screen, &right, SDL_MapRGB(screen->format, 255, 0, 0));
    std::vector<uint16_t> before(static_cast<const uint16_t*>(screen->pixels),
                                 static_cast<const uint16_t*>(screen->pixels) + SCREEN_WIDTH);
    script_on_flip(record_screen);
    fade(screen, screen, 2, 1);
    ASSERT_EQ(frame_alphas.size(), 101u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), first_frame.begin()));
    // Halfway (alpha 127) the white is about half bright, not darkened
    // frame after frame.
    uint16_t white_half = frame_51[0];
    int red5 = white_half >> 11;
    EXPECT_GE(red5, 14);
    EXPECT_LE(red5, 17);
    uint16_t red_half = frame_51[SCREEN_WIDTH - 1];
    EXPECT_EQ(red_half & 0x07FF, 0);  // still pure red
    EXPECT_GE(red_half >> 11, 14);
}

TEST_F(Fade, AnOverlayThatCannotBeMadeIsReportedAndNothingDrawn)
{
    // A target SDL refuses to make a like of (negative width).
    SDL_Surface unmakeable = *screen;
    unmakeable.w = -1;
    script_on_flip(record_overlay_alpha);
    std::string err = capture_stderr([&] { fade(&unmakeable, ramp, 2, 0); });
    EXPECT_EQ(err, std::string("fade: could not create the black Surface. (") + SDL_GetError() + ")\n");
    EXPECT_NE(std::string(SDL_GetError()), "");
    EXPECT_TRUE(frame_alphas.empty());
    err = capture_stderr([&] { fade(&unmakeable, &unmakeable, 2, 1); });
    EXPECT_EQ(err, std::string("fade: could not create the black Surface. (") + SDL_GetError() + ")\n");
    EXPECT_TRUE(frame_alphas.empty());
}

TEST_F(Fade, CrossFadeLeavesItsPictureWithTheLastAlpha)
{
    SDL_Surface* from = new_ramp_format_surface(0);
    SDL_Surface* to = new_ramp_format_surface(0);
    SDL_FillRect(from, nullptr, 0);
    SDL_FillRect(to, nullptr, SDL_MapRGB(to->format, 255, 255, 255));
    cross_to = to;
    script_on_flip(record_to_alpha);
    uint32_t start = script_now();
    cross_fade(target, from, to, 2);
    expect_two_second_sequence(frame_alphas, 0, 252);
    EXPECT_EQ(script_now() - start, 101 * FRAME_MS);
    EXPECT_NE(to->flags & SDL_SRCALPHA, 0u);
    EXPECT_EQ(to->format->alpha, 252);
    // The last frame shows to over from at that alpha: white at 252/255.
    uint32_t last = static_cast<const uint32_t*>(target->pixels)[0] & 0xFF;
    EXPECT_GE(last, 250u);
    EXPECT_LT(last, 255u);

    frame_alphas.clear();
    cross_fade(target, from, to, 0);
    EXPECT_EQ(frame_alphas, std::vector<int>{0});
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
