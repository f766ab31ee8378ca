// test_world.cpp -- the world record and the heading table
#include <gtest/gtest.h>

#include "game/world.h"

TEST(World, StartsWithLevelOneThreeLivesAndEverythingElseZero)
{
    GameState s = initial_game_state();
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.items_left, 0);
    EXPECT_EQ(s.level_complete, 0);
    EXPECT_EQ(s.player.active, 0);
    // The six zero-filled bullet slots: life 0 and owner 0 at (0, 0).
    for (const Entity& b : s.bullets) {
        EXPECT_EQ(b.life, 0);
        EXPECT_EQ(b.owner, 0);
        EXPECT_EQ(b.x, 0);
        EXPECT_EQ(b.y, 0);
    }
    for (const Entity& a : s.aliens)
        EXPECT_EQ(a.active, 0);
    // The global starts the same way.
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.score, 0);
}

TEST(World, EntityIsFourteenSigned32BitFields) { EXPECT_EQ(sizeof(Entity), 14 * sizeof(int32_t)); }

TEST(World, DirectionStepOfEveryHeading)
{
    // Heading 0 up, 4 right, 8 down, 12 left; each turn is clockwise.
    const int expected[16][2] = {{0, -2}, {1, -2}, {1, -1}, {2, -1}, {2, 0},  {2, 1},   {1, 1},   {1, 2},
                                 {0, 2},  {-1, 2}, {-1, 1}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -1}, {-1, -2}};
    for (int h = 0; h < 16; h++) {
        Step s = direction_step(h);
        EXPECT_EQ(s.dx, expected[h][0]) << "heading " << h;
        EXPECT_EQ(s.dy, expected[h][1]) << "heading " << h;
    }
}

TEST(World, DirectionStepOutsideTheTableIsStill)
{
    for (int32_t h : {-1, 16, 17, 255, INT32_MIN, INT32_MAX}) {
        Step s = direction_step(h);
        EXPECT_EQ(s.dx, 0) << h;
        EXPECT_EQ(s.dy, 0) << h;
    }
}
