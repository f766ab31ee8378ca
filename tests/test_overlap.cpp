// test_overlap.cpp -- raw pixel reads and the pixel-exact overlap test
#include <gtest/gtest.h>

#include "gfx/overlap.h"
#include "support/headless.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint32_t SOLID = 0xFF0000FF;  // opaque red

// A 24 x 24 sprite, all solid or all transparent.
SDL_Surface* sprite(uint32_t fill) { return make_rgba_surface(24, 24, fill); }

// A 24 x 24 sprite with a single solid pixel.
SDL_Surface* dot(int x, int y)
{
    SDL_Surface* s = sprite(0);
    put_pixel32(s, x, y, SOLID);
    return s;
}

// A sprite solid only in column x.
SDL_Surface* column(int x)
{
    // The zero background matters: nothing outside the column can produce a hit, so a result of 1
    // pins down which column was compared.
    SDL_Surface* s = sprite(0);
    for (int y = 0; y < 24; y++)
        put_pixel32(s, x, y, SOLID);
    return s;
}

// Owns both surfaces and frees them at the end of the scope. Give it two distinct surfaces and
// don't copy it, or one surface would be freed twice.
struct Sprites {
    SDL_Surface* a;
    SDL_Surface* b;
    ~Sprites()
    {
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
};

}  // namespace

TEST(Overlap, BoxesThatOnlyTouchDoNotOverlap)
{
    start_headless();
    Sprites s{sprite(SOLID), sprite(SOLID)};
    EXPECT_EQ(sprites_overlap(0, 0, 24, 0, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(24, 0, 0, 0, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(0, 0, 0, 24, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(0, 24, 0, 0, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(0, 0, 24, 24, s.a, s.b), 0);
    // The rows overlap here (0..23 against 3..26), but the columns are far apart, so sharing one
    // axis is not enough.
    EXPECT_EQ(sprites_overlap(0, 0, 100, 3, s.a, s.b), 0);
    // One shared pixel is enough: a's (23, 23) lies on b's (0, 0).
    EXPECT_EQ(sprites_overlap(0, 0, 23, 23, s.a, s.b), 1);
    EXPECT_EQ(sprites_overlap(5, 7, 5, 7, s.a, s.b), 1);
}

TEST(Overlap, OneColumnOverlapComparesColumn23OfAWithColumn0OfB)
{
    start_headless();
    // Holds plain pointers without a destructor, so the loop below frees each pair after its
    // check.
    struct Case {
        SDL_Surface* a;
        SDL_Surface* b;
        int expected;
        const char* name;
    };
    Case cases[] = {
        {column(23), column(0), 1, "both edge columns solid"},
        {column(22), sprite(SOLID), 0, "a solid just left of the overlap"},
        {sprite(SOLID), column(1), 0, "b solid just right of the overlap"},
        {dot(23, 23), dot(0, 23), 1, "the last row counts"},
        {dot(23, 0), dot(0, 1), 0, "different rows"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(sprites_overlap(0, 0, 23, 0, c.a, c.b), c.expected) << c.name;
        SDL_FreeSurface(c.a);
        SDL_FreeSurface(c.b);
    }
}

TEST(Overlap, NegativePositions)
{
    start_headless();
    // a at (-5, -5), b at (0, 0): screen pixel (0, 0) is a's (5, 5) and b's (0, 0).
    {
        Sprites s{dot(5, 5), dot(0, 0)};
        EXPECT_EQ(sprites_overlap(-5, -5, 0, 0, s.a, s.b), 1);
        // Positions and surfaces are swapped together, so the scene is the same and the answer
        // must not depend on argument order.
        EXPECT_EQ(sprites_overlap(0, 0, -5, -5, s.b, s.a), 1);
    }
    {
        // a's (4, 4) lies left of and above b.
        Sprites s{dot(4, 4), sprite(SOLID)};
        // That pixel lands on screen (-1, -1), one step outside b's corner at (0, 0).
        EXPECT_EQ(sprites_overlap(-5, -5, 0, 0, s.a, s.b), 0);
    }
    {
        Sprites s{sprite(SOLID), sprite(SOLID)};
        // a spans -30..-7 and b starts at -10, so they share a 4 x 4 block. In the next check a
        // ends at -77, well short of b.
        EXPECT_EQ(sprites_overlap(-30, -30, -10, -10, s.a, s.b), 1);
        EXPECT_EQ(sprites_overlap(-100, -100, -10, -10, s.a, s.b), 0);
    }
}

TEST(Overlap, AFullyTransparentSpriteOverlapsNothing)
{
    start_headless();
    Sprites s{sprite(0), sprite(SOLID)};
    EXPECT_EQ(sprites_overlap(0, 0, 0, 0, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(0, 0, 0, 0, s.b, s.a), 0);
    EXPECT_EQ(sprites_overlap(3, 3, 0, 0, s.a, s.b), 0);
    // Any non-zero byte is solid, alpha 0 included.
    Sprites t{sprite(0x00000001), sprite(0x01000000)};
    // The two values have no bit in common, so each pixel must be tested for non-zero by itself; a
    // bitwise AND of the two would give 0.
    EXPECT_EQ(sprites_overlap(0, 0, 10, 10, t.a, t.b), 1);
}

TEST(Overlap, SpritesOfDifferentSizes)
{
    start_headless();
    // A 2 x 2 bullet over a craft whose only solid pixel is (12, 12).
    Sprites s{make_rgba_surface(2, 2, SOLID), dot(12, 12)};
    // The craft's solid pixel is at screen (112, 52). A bullet at x 111 covers 111..112 and
    // reaches it; at 109 it ends at 110, and at 113 it starts one past.
    EXPECT_EQ(sprites_overlap(111, 51, 100, 40, s.a, s.b), 1);
    EXPECT_EQ(sprites_overlap(109, 51, 100, 40, s.a, s.b), 0);
    EXPECT_EQ(sprites_overlap(112, 52, 100, 40, s.a, s.b), 1);
    EXPECT_EQ(sprites_overlap(113, 52, 100, 40, s.a, s.b), 0);
}

TEST(Overlap, PositionsNearTheIntRangeDoNotOverflow)
{
    start_headless();
    Sprites s{dot(23, 23), dot(23, 23)};
    // Adding the sprite's 24 pixels to this position would exceed INT_MAX.
    EXPECT_EQ(sprites_overlap(INT_MAX - 5, INT_MAX - 5, INT_MAX - 5, INT_MAX - 5, s.a, s.b), 1);
    EXPECT_EQ(sprites_overlap(INT_MIN, INT_MIN, INT_MIN, INT_MIN, s.a, s.b), 1);
    // The true distance is 4294967290, too large for an int; wrapped to 32 bits it would be -6,
    // which looks like close neighbours.
    EXPECT_EQ(sprites_overlap(INT_MAX - 5, 0, INT_MIN, 0, s.a, s.b), 0);
}

TEST(ReadPixel, ReadsEachDepthAsStored)
{
    start_headless();
    const uint8_t bytes[4] = {1, 2, 3, 4};
    struct Case {
        int depth;
        uint32_t expected;
    };
    uint16_t word16;
    uint32_t word32;
    // Copying the bytes makes the 16 and 32 bit expectations follow the host's byte order, while
    // the 24 bit one is fixed with the first byte lowest: 1 + 512 + 196608 = 197121.
    std::memcpy(&word16, bytes, 2);
    std::memcpy(&word32, bytes, 4);
    for (Case c : {Case{8, 1}, Case{16, word16}, Case{24, 1u + 2u * 256u + 3u * 65536u}, Case{32, word32}}) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 3, 2, c.depth, 0, 0, 0, 0);
        ASSERT_NE(s, nullptr) << c.depth << ": " << SDL_GetError();
        ASSERT_EQ(s->format->BytesPerPixel, c.depth / 8);
        std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * 2);
        // Rows are stepped by pitch, not width, because rows may be padded: at 24 bits, 3 pixels
        // take 9 bytes but the pitch is 12, so pixel (2, 1) starts at byte 18.
        auto* at = static_cast<uint8_t*>(s->pixels) + s->pitch + 2 * s->format->BytesPerPixel;
        std::memcpy(at, bytes, s->format->BytesPerPixel);
        EXPECT_EQ(read_pixel(s, 2, 1), c.expected) << c.depth;
        // At 24 bits a four-byte read here would also pick up the first byte of pixel (2, 1) and
        // come out non-zero.
        EXPECT_EQ(read_pixel(s, 1, 1), 0u) << c.depth;
        EXPECT_EQ(read_pixel(s, 2, 0), 0u) << c.depth;
        SDL_FreeSurface(s);
    }
}

TEST(Overlap, ThreeByteSurfaces)
{
    start_headless();
    SDL_Surface* a = SDL_CreateRGBSurface(0, 4, 4, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->format->BytesPerPixel, 3);
    std::memset(a->pixels, 0, static_cast<size_t>(a->pitch) * 4);
    // Only the last byte of pixel (3, 2) is set.
    static_cast<uint8_t*>(a->pixels)[2 * a->pitch + 3 * 3 + 2] = 1;
    SDL_Surface* b = sprite(SOLID);
    EXPECT_EQ(read_pixel(a, 3, 2), 65536u);
    EXPECT_EQ(sprites_overlap(0, 0, 0, 0, a, b), 1);
    // The only shared pixel is a's (3, 3), which is zero. Moving b up one row brings (3, 2) into
    // the overlap, and its third byte alone makes it solid.
    EXPECT_EQ(sprites_overlap(0, 0, 3, 3, a, b), 0);
    EXPECT_EQ(sprites_overlap(0, 0, 3, 2, a, b), 1);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}
