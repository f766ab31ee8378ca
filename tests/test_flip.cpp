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
        bool change;  // draw something new before asking
        bool wanted;
    } steps[] = {
        {1000, false, true},                         // the first frame is always shown
        {1016, false, false},                        // the same picture again
        {1032, false, false}, {1048, true, true},    // one pixel changed
        {1064, false, false}, {1297, false, false},  // 249 ms since the last one shown
        {1298, false, true},                         // 250 ms: shown again though unchanged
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

// The kept copy of the last frame must follow the frame's rows wherever
// the change starts, whether the rows lie back to back (32-bit) or with
// padding after each (24-bit, 5 pixels: 15 bytes in a 16-byte row).
TEST(FlipWanted, AChangeBelowTheFirstRowIsKeptInBothRowLayouts)
{
    struct Layout {
        const char* name;
        int bpp;
    } layouts[] = {{"packed 32-bit rows", 32}, {"padded 24-bit rows", 24}};
    for (const Layout& layout : layouts) {
        SDL_Surface* frame = SDL_CreateRGBSurface(0, 5, 4, layout.bpp, 0, 0, 0, 0);
        ASSERT_NE(frame, nullptr) << layout.name;
        SDL_FillRect(frame, nullptr, 0);
        auto* row2 = static_cast<uint8_t*>(frame->pixels) + 2 * frame->pitch;
        uint32_t t = 20000;
        EXPECT_TRUE(flip_wanted(frame, t += 16)) << layout.name << ": a new shape";
        EXPECT_FALSE(flip_wanted(frame, t += 16)) << layout.name << ": unchanged";
        row2[4] = 0x7F;  // a pixel of row 2
        EXPECT_TRUE(flip_wanted(frame, t += 16)) << layout.name << ": row 2 changed";
        EXPECT_FALSE(flip_wanted(frame, t += 16)) << layout.name << ": row 2 kept";
        row2[4] = 0;  // and back
        EXPECT_TRUE(flip_wanted(frame, t += 16)) << layout.name << ": row 2 changed back";
        EXPECT_FALSE(flip_wanted(frame, t += 16)) << layout.name << ": row 2 kept again";
        SDL_FreeSurface(frame);
    }
}
