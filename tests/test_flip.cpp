// test_flip.cpp -- which frames the desktop backend skips
#include <gtest/gtest.h>

#include "platform/flip.h"
#include "support/headless.h"

TEST(FlipWanted, AnUnchangedFrameWaitsUntilTheWindowWouldGoStale)
{
    SDL_Surface* frame = make_rgba_surface(32, 16, 0xFF102030);
    ASSERT_NE(frame, nullptr);
    struct Step {
        uint32_t at_ms;
        bool change;   // draw something new before asking
        bool wanted;
    } steps[] = {
        {1000, false, true},   // the first frame is always shown
        {1016, false, false},  // the same picture again
        {1032, false, false},
        {1048, true, true},    // one pixel changed
        {1064, false, false},
        {1297, false, false},  // 249 ms since the last one shown
        {1298, false, true},   // 250 ms: shown again though unchanged
        {1314, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.change)
            put_pixel32(frame, 31, 15, 0xFF000000u + static_cast<uint32_t>(++n));
        EXPECT_EQ(flip_wanted(frame, s.at_ms), s.wanted) << "at " << s.at_ms << " ms";
    }
    SDL_FreeSurface(frame);
}

TEST(FlipWanted, ANewSizeIsAlwaysShown)
{
    SDL_Surface* small = make_rgba_surface(8, 8, 0);
    SDL_Surface* large = make_rgba_surface(16, 8, 0);
    EXPECT_TRUE(flip_wanted(small, 5000));
    EXPECT_FALSE(flip_wanted(small, 5001));
    EXPECT_TRUE(flip_wanted(large, 5002));
    EXPECT_TRUE(flip_wanted(small, 5003));
    SDL_FreeSurface(small);
    SDL_FreeSurface(large);
}
