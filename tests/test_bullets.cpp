// test_bullets.cpp -- the six-slot shot table
#include <gtest/gtest.h>

#include "game/bullets.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

class Bullets : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fresh_world();
        install_fixture_sprites();
    }
};

TEST_F(Bullets, ShotsTakeTheLowestFreeSlotAndTheSeventhIsDropped)
{
    spend_all_bullets();
    for (int n = 0; n < 6; n++)
        fire_bullet(10 * n, 20, 5, 1, 2, n == 0 ? PLAYER_OWNER : n);
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(game.bullets[n].x, 10 * n);
        EXPECT_EQ(game.bullets[n].life, BULLET_LIFE);
    }
    // Slot 2 spent: the next shot takes it, not a later slot.
    game.bullets[2].life = BULLET_SPENT;
    fire_bullet(77, 88, 0, -3, 4, 7);
    const Entity& b = game.bullets[2];
    EXPECT_EQ(b.x, 77);
    EXPECT_EQ(b.y, 88);
    EXPECT_EQ(b.dx, -3);
    EXPECT_EQ(b.dy, 4);
    EXPECT_EQ(b.owner, 7);
    EXPECT_EQ(b.life, BULLET_LIFE);

    // All six fly: a seventh changes nothing.
    GameState before = game;
    fire_bullet(1, 1, 0, 1, 1, PLAYER_OWNER);
    EXPECT_TRUE(same_state(before, game));
}

TEST_F(Bullets, ZeroFilledSlotsAreFreeForFiringYetCountAsAlienZerosShots)
{
    // Program start: six slots of life 0, owner 0, at (0, 0).
    EXPECT_EQ(count_bullets(0), 6);
    fire_bullet(100, 100, 0, 0, -6, PLAYER_OWNER);
    EXPECT_EQ(game.bullets[0].owner, PLAYER_OWNER);
    EXPECT_EQ(count_bullets(0), 5);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 1);
    fire_bullet(100, 100, 0, 0, -6, PLAYER_OWNER);
    EXPECT_EQ(game.bullets[1].owner, PLAYER_OWNER);

    // The zero-filled slots are drawn at (0, 0) and stay put when moved.
    clear_screen(0);
    move_bullets();
    draw_bullets();
    EXPECT_EQ(game.bullets[5].life, 0);
    EXPECT_TRUE(screen_shows(0, 0, BULLET_COLOUR));
}

struct EdgeCase {
    int x, y, dx, dy;
    bool live_after;
};

TEST_F(Bullets, AShotIsSpentWhenItsCornerLeavesTheFixedField)
{
    const EdgeCase cases[] = {
        {318, 100, 1, 0, true},   // x 319 stays
        {319, 100, 1, 0, false},  // x 320 spent
        {100, 238, 0, 1, true},   // y 239 stays
        {100, 239, 0, 1, false},  // y 240 spent
        {1, 100, -1, 0, true},    // x 0 stays
        {0, 100, -1, 0, false},   // x -1 spent
        {100, 1, 0, -1, true},    // y 0 stays
        {100, 0, 0, -1, false},   // y -1 spent
        {316, 236, 3, 3, true},   // the corner inside, the picture partly off screen
    };
    for (const EdgeCase& c : cases) {
        spend_all_bullets();
        place_bullet(3, c.x, c.y, c.dx, c.dy, PLAYER_OWNER);
        move_bullets();
        EXPECT_EQ(game.bullets[3].x, c.x + c.dx);
        EXPECT_EQ(game.bullets[3].y, c.y + c.dy);
        EXPECT_EQ(game.bullets[3].life >= 0, c.live_after) << c.x << "," << c.y;
    }
}

TEST_F(Bullets, MovingLeavesSpentSlotsAlone)
{
    spend_all_bullets();
    game.bullets[1].x = 50;
    game.bullets[1].dx = 5;
    move_bullets();
    EXPECT_EQ(game.bullets[1].x, 50);
    EXPECT_EQ(game.bullets[1].life, BULLET_SPENT);
}

TEST_F(Bullets, AShotLaunchedOutsideTheFieldIsNeverDrawn)
{
    // The craft at x = 320 fires to the left: the corner starts at 330.
    spend_all_bullets();
    fire_bullet(330, 100, 12, -6, 0, PLAYER_OWNER);
    move_bullets();
    EXPECT_EQ(game.bullets[0].life, BULLET_SPENT);
    clear_screen(0);
    draw_bullets();
    for (int x = 0; x < 320; x++)
        ASSERT_FALSE(screen_shows(x, 101, BULLET_COLOUR)) << x;
}

TEST_F(Bullets, LiveBulletsAreDrawnAtTheirCornerAndSpentOnesAreNot)
{
    spend_all_bullets();
    place_bullet(0, 40, 60, 0, 0, PLAYER_OWNER);
    place_bullet(4, 200, 100, 0, 0, 3);
    game.bullets[5] = game.bullets[4];
    game.bullets[5].x = 120;
    game.bullets[5].life = BULLET_SPENT;
    clear_screen(0);
    draw_bullets();
    EXPECT_TRUE(screen_shows(40, 60, BULLET_COLOUR));
    EXPECT_TRUE(screen_shows(43, 63, BULLET_COLOUR));
    EXPECT_FALSE(screen_shows(44, 64, BULLET_COLOUR));
    EXPECT_TRUE(screen_shows(200, 100, BULLET_COLOUR));
    EXPECT_FALSE(screen_shows(120, 100, BULLET_COLOUR));
}

TEST_F(Bullets, CountBulletsCountsLiveSlotsOfOneOwnerOnly)
{
    spend_all_bullets();
    place_bullet(0, 10, 10, 0, 0, 3);
    place_bullet(1, 10, 10, 0, 0, 3);
    place_bullet(2, 10, 10, 0, 0, 4);
    place_bullet(3, 10, 10, 0, 0, PLAYER_OWNER);
    place_bullet(4, 10, 10, 0, 0, 3);
    game.bullets[4].life = BULLET_SPENT;  // a spent shot of alien 3
    EXPECT_EQ(count_bullets(3), 2);
    EXPECT_EQ(count_bullets(4), 1);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 1);
    EXPECT_EQ(count_bullets(0), 0);
    EXPECT_EQ(count_bullets(9), 0);
}

}  // namespace
