// test_frame_pixels.cpp -- the game's frame, drawn from pictures as the game
// stores them, shows exactly the pixels of the same frame drawn with plain
// blits of pictures loaded the straightforward way
//
// The game keeps some pictures in a faster form (run-length encoded, with
// near-opaque alpha made opaque); these golden-screenshot comparisons prove
// that no screen byte changes, and that the pictures the collision pass
// reads are still the plain ones.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "support/headless.h"
#include "support/perf_support.h"

namespace {

class FramePixels : public ::testing::Test {
  protected:
    void SetUp() override
    {
        start_headless(1000);
        ASSERT_FALSE(read_file("data/gfx/game.png").empty()) << "data/ is not complete";
        load_fonts();
        load_sprite_images();
        pictures = load_game_pictures();
        plain = load_plain_pictures();
        ASSERT_TRUE(all_loaded(plain));
        ASSERT_NE(normal_font, nullptr);
    }

    void TearDown() override
    {
        free_game_pictures(pictures);
        free_plain_pictures(plain);
        free_sprite_images();
        free_fonts();
    }

    // The frame from state, updated as the game updates it and drawn one
    // way or the other over a screen of a colour no picture has, so that
    // a pixel left undrawn shows too.
    ScreenBytes render(const GameState& state, bool game_way)
    {
        restore_frame(state);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
        game_frame_update(WORST_FRAME_THRUST);
        if (game_way)
            game_frame_draw(pictures);
        else
            draw_plain_frame(plain);
        return grab_screen();
    }

    GamePictures pictures{};
    PlainPictures plain{};
};

// Number of pixels that differ, and the first of them.
struct Difference {
    int pixels = 0;
    int first_x = -1, first_y = -1;
};

Difference compare(const ScreenBytes& a, const ScreenBytes& b)
{
    Difference d;
    const int bpp = a.bytes_per_pixel;
    for (int y = 0; y < a.h; y++) {
        for (int x = 0; x < a.w; x++) {
            const size_t at = (static_cast<size_t>(y) * a.w + x) * bpp;
            if (std::memcmp(&a.bytes[at], &b.bytes[at], bpp) != 0) {
                if (d.pixels++ == 0) {
                    d.first_x = x;
                    d.first_y = y;
                }
            }
        }
    }
    return d;
}

struct FrameCase {
    const char* name;
    GameState (*build)();
};

const FrameCase FRAME_CASES[] = {
    {"worst case: ten aliens, one exploding, six shots, 26 items", build_worst_frame},
    {"the same with the craft exploding", build_worst_frame_craft_exploding},
    {"sprites cut by the right and bottom edges", build_edge_frame},
};

TEST_F(FramePixels, TheGamesFrameShowsExactlyTheStraightforwardFramesPixels)
{
    for (const FrameCase& c : FRAME_CASES) {
        SCOPED_TRACE(c.name);
        const GameState state = c.build();
        const ScreenBytes game_way = render(state, true);
        const ScreenBytes plain_way = render(state, false);
        ASSERT_EQ(game_way.w, SCREEN_WIDTH);
        ASSERT_EQ(game_way.h, SCREEN_HEIGHT);
        ASSERT_EQ(game_way.bytes_per_pixel, 2);
        const Difference d = compare(game_way, plain_way);
        EXPECT_EQ(d.pixels, 0) << "first at (" << d.first_x << ", " << d.first_y << ")";
    }
}

// The score line is kept drawn between frames: a frame after the score or
// the lives changed shows the new line, as the straightforward frame does.
TEST_F(FramePixels, AChangedScoreOrLivesShowsInTheNextFrame)
{
    struct Line {
        int32_t score, lives;
    };
    const Line lines[] = {{12340, 3}, {12350, 3}, {12350, 2}, {12350, 2}, {7, 999}, {12340, 3}};
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message() << "score " << line.score << ", lives " << line.lives);
        GameState state = build_worst_frame();
        state.score = line.score;
        state.lives = line.lives;
        const ScreenBytes game_way = render(state, true);
        const ScreenBytes plain_way = render(state, false);
        const Difference d = compare(game_way, plain_way);
        EXPECT_EQ(d.pixels, 0) << "first at (" << d.first_x << ", " << d.first_y << ")";
    }
}

// A kept line draws what draw_text draws wherever it is put: on the
// screen, cut by its right or bottom edge, or off it.
TEST_F(FramePixels, AKeptLineDrawsWhatDrawTextDraws)
{
    struct Spot {
        int x, y;
    };
    const Spot spots[] = {{0, 0}, {69, 5}, {300, 100}, {100, 236}, {-4, 10}, {10, -3}, {320, 0}, {0, 240}};
    TextLine line{};
    for (const Spot& at : spots) {
        for (int red : {255, 100}) {
            SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << "), red " << red);
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
            draw_text(at.x, at.y, "Score 12340", red, 100, 100);
            const ScreenBytes expected = grab_screen();
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
            draw_text_line(line, at.x, at.y, "Score 12340", red);
            const Difference d = compare(grab_screen(), expected);
            EXPECT_EQ(d.pixels, 0) << "first at (" << d.first_x << ", " << d.first_y << ")";
        }
    }
    free_text_line(line);
}

// The comparison means something only if the frame is what it claims: the
// update touched nothing, and everything it names is on the screen.
TEST_F(FramePixels, TheWorstCaseFrameHasEverythingInPlayAndNothingCollides)
{
    const GameState state = build_worst_frame();
    restore_frame(state);
    game_frame_update(WORST_FRAME_THRUST);

    int aliens = 0, exploding = 0, shots = 0, items = 0;
    for (const Entity& a : game.aliens) {
        aliens += a.active == 1;
        exploding += a.active == 1 && a.exploding == 1;
    }
    for (const Entity& b : game.bullets)
        shots += b.life >= 0;
    for (const Entity& item : game.power_items)
        items += item.active == 1;
    EXPECT_EQ(aliens, ALIEN_SLOTS);
    EXPECT_EQ(exploding, 1);
    EXPECT_EQ(shots, BULLET_SLOTS);
    EXPECT_EQ(items, POWER_ITEM_SLOTS);
    EXPECT_EQ(game.items_left, state.items_left);
    EXPECT_EQ(game.lives, state.lives);
    EXPECT_EQ(game.score, state.score);
    EXPECT_EQ(game.player.exploding, 0);
    // Everything moved or thought: the frame did its full work.
    EXPECT_NE(game.player.x, state.player.x);
    for (int i = 0; i < ALIEN_SLOTS; i++)
        EXPECT_NE(game.aliens[i].next_time, state.aliens[i].next_time) << "alien " << i;
}

// A frame that differs shows as a difference: the comparison can fail.
TEST_F(FramePixels, AMovedSpriteShowsAsADifference)
{
    const GameState state = build_worst_frame();
    const ScreenBytes before = render(state, true);
    GameState moved = state;
    moved.aliens[0].x += 1;
    const ScreenBytes after = render(moved, true);
    EXPECT_GT(compare(before, after).pixels, 0);
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b)
{
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel)
        return false;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    bool same = true;
    const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h && same; y++)
        same = std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                           static_cast<uint8_t*>(b->pixels) + y * b->pitch, row) == 0;
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return same;
}

// SDL gives back only an approximation of an encoded picture's pixels, so
// every picture the collision pass reads keeps the very pixels of the
// straightforward load.
TEST_F(FramePixels, ThePicturesTheCollisionsReadKeepTheirLoadedPixels)
{
    // Draw a frame first: whatever the drawing does to its pictures is done.
    render(build_worst_frame(), true);
    EXPECT_TRUE(same_pixels(power_image, plain.power));
    EXPECT_TRUE(same_pixels(bullet_image, plain.bullet));
    EXPECT_TRUE(same_pixels(player_image, plain.player));
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(same_pixels(alien_images[k], plain.aliens[k])) << "alien " << k;
}

// The collision pass's craft mask, for every heading: copy_region gives the
// bytes of SDL's own blend of the loaded frame onto zero, the first time
// and every time after.
TEST_F(FramePixels, TheCraftMaskHasTheBytesOfTheLoadedFrameBlendedOntoZero)
{
    ASSERT_EQ(plain.player->w, player_image->w);
    for (int heading = 0; heading < player_image->w / FRAME_SIZE; heading++) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        SDL_Surface* expected = SDL_CreateRGBSurface(plain.player->flags, FRAME_SIZE, FRAME_SIZE, 32,
                                                     0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        ASSERT_NE(expected, nullptr);
        SDL_Rect from = {static_cast<Sint16>(FRAME_SIZE * heading), 0, FRAME_SIZE, FRAME_SIZE};
        SDL_Rect to = {0, 0, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(plain.player, &from, expected, &to), 0);
        SDL_Surface* blank = SDL_CreateRGBSurface(0, FRAME_SIZE, FRAME_SIZE, 32, 0x000000FF, 0x0000FF00,
                                                  0x00FF0000, 0xFF000000);
        EXPECT_FALSE(same_pixels(expected, blank)) << "the frame is empty: the test shows nothing";
        SDL_FreeSurface(blank);
        for (int time = 1; time <= 3; time++) {
            SDL_Surface* mask = copy_region(player_image, FRAME_SIZE * heading, 0, FRAME_SIZE, FRAME_SIZE);
            EXPECT_TRUE(same_pixels(mask, expected)) << "copy " << time;
            SDL_FreeSurface(mask);
        }
        SDL_FreeSurface(expected);
    }
}

}  // namespace
