// test_surface.cpp -- picture loading, blits, the craft mask and flipping
#include <gtest/gtest.h>

#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/flip.h"
#include "platform/clock.h"
#include "support/headless.h"

#include <cstring>
#include <unistd.h>

// Runs picture loading, region copies, blits and flip pacing for real on a headless screen, which
// start_headless must set up before anything uses SDL or the screen. Code that may end the
// process, or whose stderr counts, runs in a child, and the test judges the ChildResult that comes
// back. Pixel tests build small surfaces with known values and compare memory directly, while the
// flip tests measure time on the scripted clock.
TEST(FatalLoad, AMissingPictureEndsWithStatusOneAndNoLineBreak)
{
    start_headless();
    ChildResult r = run_in_child([] { load_image("data/gfx/no-such-picture.png", Conversion::Opaque); });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match only at the very start, so this is a starts-with test, and
    // 0u is its success value.
    EXPECT_EQ(r.err.rfind("Error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("no-such-picture.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.back(), '\n');
}

// Pins the loading order as well as the stop: power comes first and loads, bullet is tried next
// and ends the child, so neither the closing line nor an alien name may appear.
TEST(FatalLoad, SpriteLoadingStopsAtTheFirstMissingPicture)
{
    start_headless();
    ScratchDir scratch;
    // A data tree with only the power item: the bullet is the first missing.
    ASSERT_EQ(unlink("data"), 0);
    // The old data entry has to be gone by now: were it a link to a directory, mkdir -p would
    // accept it and the picture would be written into the tree it points to.
    ASSERT_EQ(system("mkdir -p data/gfx"), 0);
    SDL_Surface* power = make_rgba_surface(14, 14, 0xFF00FFFF);
    ASSERT_EQ(SDL_SaveBMP(power, "data/gfx/power.png"), 0);  // SDL_image goes by content, not name
    SDL_FreeSurface(power);

    ChildResult r = run_in_child([] { load_sprite_images(); });
    EXPECT_EQ(r.status, 1);
    // The error must follow the start line directly, which also shows that power.png loaded
    // without a message.
    EXPECT_EQ(r.err.rfind("Load Images Start\nError: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("bullet.png"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Load Images End"), std::string::npos);
    EXPECT_EQ(r.err.find("alien"), std::string::npos) << "the aliens are not tried";
}

// A craft sheet whose frame h is filled with the colour (h + 1, 2h + 1, 255 - h).
static SDL_Surface* striped_sheet()
{
    SDL_Surface* sheet = make_rgba_surface(16 * FRAME_SIZE, FRAME_SIZE);
    for (int h = 0; h < 16; h++) {
        SDL_Rect frame = {static_cast<Sint16>(h * FRAME_SIZE), 0, FRAME_SIZE, FRAME_SIZE};
        // Red goes in the lowest byte. Frame 3 gives red 4, green 7, blue 252, so 0xFFFC0704. At h
        // = 15 the values are 16, 31 and 240, so no channel leaves its byte and no two frames
        // share a colour.
        uint32_t rgba = static_cast<uint32_t>(h + 1) | static_cast<uint32_t>(2 * h + 1) << 8 |
                        static_cast<uint32_t>(255 - h) << 16 | 0xFFu << 24;
        SDL_FillRect(sheet, &frame, rgba);
    }
    // The conversion makes a new surface, so the plain sheet can be freed; the caller owns the one
    // returned.
    SDL_Surface* display = SDL_DisplayFormatAlpha(sheet);
    SDL_FreeSurface(sheet);
    return display;
}

TEST(CopyRegion, GivesTheCraftFrameOfEachHeading)
{
    start_headless();
    SDL_Surface* sheet = striped_sheet();
    ASSERT_NE(sheet, nullptr);
    for (int h = 0; h < 16; h++) {
        SDL_Surface* mask = copy_region(sheet, FRAME_SIZE * h, 0, FRAME_SIZE, FRAME_SIZE);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->w, FRAME_SIZE);
        EXPECT_EQ(mask->format->BytesPerPixel, 4);
        SDL_LockSurface(mask);
        const auto* bytes = static_cast<const uint8_t*>(mask->pixels);
        // Byte offsets of the top-left and bottom-right pixels, four bytes to a pixel; rows are
        // stepped by pitch because they may be padded. With both corners checked, a copy shifted
        // one pixel sideways picks up a neighbouring frame's colour at an inner frame.
        for (int corner : {0, (FRAME_SIZE - 1) * mask->pitch + (FRAME_SIZE - 1) * 4}) {
            // The mask must hold its bytes in the order red, green, blue, whatever channel order
            // the display format of the sheet uses.
            EXPECT_EQ(bytes[corner + 0], h + 1) << "red of frame " << h;
            EXPECT_EQ(bytes[corner + 1], 2 * h + 1) << "green of frame " << h;
            EXPECT_EQ(bytes[corner + 2], 255 - h) << "blue of frame " << h;
        }
        SDL_UnlockSurface(mask);
        SDL_FreeSurface(mask);
    }
    SDL_FreeSurface(sheet);
}

TEST(CopyRegion, TransparentPixelsStayZero)
{
    start_headless();
    SDL_Surface* sprite = make_rgba_surface(24, 24, 0);
    put_pixel32(sprite, 5, 7, 0xFF2040C0);
    SDL_Surface* display = SDL_DisplayFormatAlpha(sprite);
    SDL_Surface* mask = copy_region(display, 0, 0, 24, 24);
    ASSERT_NE(mask, nullptr);
    SDL_LockSurface(mask);
    int solid = 0;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++) {
            uint32_t v = pixel_at(mask, x, y);
            // The whole 32-bit value is tested, so colour or alpha left behind in a transparent
            // pixel counts as solid too.
            if (v != 0) {
                solid++;
                EXPECT_EQ(x, 5);
                EXPECT_EQ(y, 7);
            }
        }
    SDL_UnlockSurface(mask);
    // Needed beside the position checks, which never run if the mask comes back blank.
    EXPECT_EQ(solid, 1);
    SDL_FreeSurface(mask);
    SDL_FreeSurface(display);
    SDL_FreeSurface(sprite);
}

TEST(BlitRegion, OffScreenAndMissingSurfacesDrawQuietly)
{
    start_headless();
    SDL_Surface* sprite = make_rgba_surface(24, 24, 0xFFFFFFFF);
    // In a child, a crash inside a blit shows up as a bad status instead of ending the test
    // program, and stderr can be checked for silence.
    ChildResult r = run_in_child([sprite] {
        blit_region(sprite, screen, 0, 0, 310, 230, 24, 24);    // partly off
        blit_region(sprite, screen, 0, 0, -100, -100, 24, 24);  // wholly off
        blit_region(sprite, screen, 0, 0, 400, 10, 24, 24);
        blit_region(nullptr, screen, 0, 0, 0, 0, 24, 24);  // a picture that never loaded
        blit_region(sprite, nullptr, 0, 0, 0, 0, 24, 24);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    SDL_FreeSurface(sprite);
}

// A picture in the screen's format, every pixel a different value from seed.
static SDL_Surface* patterned(int w, int h, uint16_t seed)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < h; y++) {
        // Pitch is in bytes, so the row is found through a byte pointer and only then treated as
        // 16-bit pixels.
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < w; x++)
            row[x] = static_cast<uint16_t>(seed + y * 331 + x * 7);
    }
    return picture;
}

// blit_region copies whole rows of an opaque picture itself: whatever way
// each case takes, the screen-sized destination must end as SDL's own blit
// leaves it.
TEST(BlitRegion, DrawsAsSDLDoesWhetherWholeRowsOrNot)
{
    start_headless();
    // patterned writes 16-bit pixels, so any other screen depth would make its pictures
    // meaningless.
    ASSERT_EQ(screen->format->BitsPerPixel, 16);
    struct Case {
        const char* what;
        int picture_w, picture_h;
        enum { OPAQUE, KEYED, TRANSLUCENT } kind;
        // Source corner, destination corner and size, in the order blit_region takes them.
        int sx, sy, dx, dy, w, h;
    };
    const int W = screen->w, H = screen->h;
    const Case cases[] = {
        {"the whole background", W, H, Case::OPAQUE, 0, 0, 0, 0, W, H},
        {"a band of rows, moved down", W, H, Case::OPAQUE, 0, 10, 0, 50, W, 100},
        {"part of each row", W, H, Case::OPAQUE, 0, 0, 0, 0, W - 8, 40},
        {"rows running off the bottom", W, H, Case::OPAQUE, 0, 0, 0, 200, W, 100},
        {"rows starting above the top", W, H, Case::OPAQUE, 0, 0, 0, -20, W, 60},
        {"rows past the picture's end", W, 60, Case::OPAQUE, 0, 30, 0, 0, W, 60},
        {"a colour-keyed picture", W, H, Case::KEYED, 0, 0, 0, 0, W, H},
        {"a translucent picture", W, H, Case::TRANSLUCENT, 0, 0, 0, 0, W, H},
        {"a narrower picture", W - 20, H, Case::OPAQUE, 0, 0, 0, 0, W - 20, H},
    };
    for (const Case& c : cases) {
        SDL_Surface* picture = patterned(c.picture_w, c.picture_h, 3);
        // The key is the sixth pixel of the top row, 3 + 5 * 7 = 38 with seed 3, so at least one
        // pixel must be left undrawn.
        if (c.kind == Case::KEYED)
            SDL_SetColorKey(picture, SDL_SRCCOLORKEY, static_cast<uint16_t*>(picture->pixels)[5]);
        if (c.kind == Case::TRANSLUCENT)
            SDL_SetAlpha(picture, SDL_SRCALPHA, 128);
        // Three identical destinations: one for blit_region, one for SDL, one left untouched. Seed
        // 40000 keeps their background apart from the picture's seed 3.
        SDL_Surface* ours = patterned(W, H, 40000);
        SDL_Surface* sdls = patterned(W, H, 40000);
        SDL_Surface* before = patterned(W, H, 40000);
        blit_region(picture, ours, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        SDL_Rect from = {static_cast<Sint16>(c.sx), static_cast<Sint16>(c.sy), static_cast<Uint16>(c.w),
                         static_cast<Uint16>(c.h)};
        // SDL writes the clipped rectangle back into this one, so it is built afresh for each
        // case.
        SDL_Rect to = {static_cast<Sint16>(c.dx), static_cast<Sint16>(c.dy), static_cast<Uint16>(c.w),
                       static_cast<Uint16>(c.h)};
        SDL_BlitSurface(picture, &from, sdls, &to);
        EXPECT_EQ(std::memcmp(ours->pixels, sdls->pixels, static_cast<size_t>(H) * ours->pitch), 0) << c.what;
        // Without this, a case where both blits draw nothing would pass the comparison above.
        EXPECT_NE(std::memcmp(ours->pixels, before->pixels, static_cast<size_t>(H) * ours->pitch), 0)
            << c.what << ": nothing drawn";
        SDL_FreeSurface(before);
        SDL_FreeSurface(sdls);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(picture);
    }
}

TEST(FlipScreen, FlipsAtMostOncePerRefresh)
{
    start_headless(10000);
    flip_screen(screen);
    // The first flip is the starting point, so the ten that follow span ten intervals and the
    // count ends at 11.
    uint32_t first = script_last_flip_ms();
    // An unpaced loop: flips back to back take at least 16 ms each.
    for (int i = 0; i < 10; i++)
        flip_screen(screen);
    EXPECT_EQ(script_last_flip_ms() - first, 10 * FLIP_INTERVAL_MS);
    EXPECT_EQ(script_flips(), 11);
}

TEST(FlipScreen, NeverDelaysAPacedFrame)
{
    start_headless(20000);
    for (int frame = 0; frame < 6; frame++) {
        uint32_t start = get_ticks();
        script_advance(3);  // the frame's work
        flip_screen(screen);
        if (frame > 0) {
            // The clock is read before pace_frame, so a value beyond start + 3 could come only
            // from a wait inside flip_screen.
            EXPECT_EQ(get_ticks(), start + 3) << "the flip of 20 ms frame " << frame << " does not wait";
        }
        // Fills the frame up to 20 ms from its start. Flips then fall at about 3, 23, 43 ms and so
        // on, further apart than the 16 ms a flip needs.
        pace_frame(start, 20);
    }
}
