// test_items.cpp -- the power items: layout, drawing, collecting
#include <gtest/gtest.h>

#include "game/items.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/sound.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

// Checks the 26 power items through the shared game state: layout resets them all, drawing shows
// the active ones, and each collection updates the score, the remaining count and, on the 25th,
// the level-complete flag. The fixture rebuilds the world and installs sprites before each test.
// Each test must then call layout_power_items itself before it draws or collects.
class Items : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fresh_world();
        install_fixture_sprites();
    }
};

TEST_F(Items, LayoutOnTheFullScreenIsASixColumnRowAndFourFiveColumnRows)
{
    // Stale values go in first, so a layout that set only positions would fail the checks below.
    game.items_left = 3;
    game.power_items[7].active = 0;
    game.power_items[7].dx = 9;
    layout_power_items();
    EXPECT_EQ(game.items_left, 25);

    const int columns[] = {31, 93, 155, 217, 279};
    const int rows[] = {31, 74, 117, 160, 203};
    // The first row: items 0 to 5, the sixth at x = 341, off screen.
    for (int i = 0; i <= 4; i++) {
        EXPECT_EQ(game.power_items[i].x, columns[i]) << i;
        EXPECT_EQ(game.power_items[i].y, rows[0]) << i;
    }
    EXPECT_EQ(game.power_items[5].x, 341);
    EXPECT_EQ(game.power_items[5].y, 31);
    // Then items 6-10, 11-15, 16-20, 21-25.
    for (int i = 6; i < 26; i++) {
        // For item 13, (13 - 6) % 5 = 2 and 1 + 7 / 5 = 2, giving (155, 117).
        EXPECT_EQ(game.power_items[i].x, columns[(i - 6) % 5]) << i;
        EXPECT_EQ(game.power_items[i].y, rows[1 + (i - 6) / 5]) << i;
    }
    for (const Entity& item : game.power_items) {
        EXPECT_EQ(item.active, 1);
        EXPECT_EQ(item.dx, 0);
        EXPECT_EQ(item.dy, 0);
    }
}

TEST_F(Items, DrawingShowsActiveItemsOnly)
{
    layout_power_items();
    game.power_items[12].active = 0;  // (93, 117)
    clear_screen(0);
    draw_power_items();
    EXPECT_TRUE(screen_shows(31, 31, ITEM_COLOUR));
    EXPECT_TRUE(screen_shows(279 + 13, 203 + 13, ITEM_COLOUR));
    // Offset 13 is still item colour and 14 is not, so the sprite is 14 pixels wide.
    EXPECT_FALSE(screen_shows(279 + 14, 203, ITEM_COLOUR));
    EXPECT_FALSE(screen_shows(93, 117, ITEM_COLOUR));
    EXPECT_TRUE(screen_shows(155, 117, ITEM_COLOUR));
}

TEST_F(Items, EachCollectionScoresTenAndTheTwentyFifthCompletesTheLevel)
{
    layout_power_items();
    // Starting above zero shows that collecting adds to the score instead of setting it.
    game.score = 7;
    int collected = 0;
    for (int i = 0; i < 26; i++) {
        if (i == 5)
            continue;  // the off-screen item stays where it is
        collect_power_item(i);
        collected++;
        EXPECT_EQ(game.power_items[i].active, 0);
        EXPECT_EQ(game.score, 7 + 10 * collected);
        EXPECT_EQ(game.items_left, 25 - collected);
        // Item 5 is still active at the 25th collection, so completion can't depend on every item
        // being inactive.
        EXPECT_EQ(game.level_complete, collected == 25 ? 1 : 0) << "after " << collected;
    }
    EXPECT_EQ(game.power_items[5].active, 1);
    EXPECT_EQ(game.score, 7 + 250);
}

TEST_F(Items, CollectingPlaysTheCollectSoundOnItsChannel)
{
    ScratchDir scratch;
    if (read_file("data/sfx/collect.wav").empty())
        GTEST_SKIP() << "data/sfx/collect.wav not there yet";
    init_sound();
    layout_power_items();
    // A silent channel here ties the later nonzero reading to the collection.
    EXPECT_EQ(channel_playing(CHANNEL_COLLECT), 0);
    collect_power_item(3);
    EXPECT_NE(channel_playing(CHANNEL_COLLECT), 0);
    release_sounds();
}

}  // namespace
