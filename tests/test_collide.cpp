// test_collide.cpp -- the collision pass: pick-ups, shots, rams, scores
#include <gtest/gtest.h>

#include "game/aliens.h"
#include "game/bullets.h"
#include "game/collide.h"
#include "game/craft.h"
#include "game/items.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

class Collide : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fresh_world(1000);
        install_fixture_sprites();
        spend_all_bullets();
        // The craft flying at (100, 100), facing up; no items, no aliens.
        Entity& p = game.player;
        p.x = 100;
        p.y = 100;
        p.active = 1;
        game.items_left = 25;
    }

    void place_item(int slot, int x, int y)
    {
        Entity& item = game.power_items[slot];
        item.x = x;
        item.y = y;
        item.active = 1;
    }
};

TEST_F(Collide, OneItemIsCollectedPerFrameLowestFirst)
{
    place_item(20, 105, 105);  // both under the craft
    place_item(7, 110, 110);
    check_collisions();
    EXPECT_EQ(game.power_items[7].active, 0);
    EXPECT_EQ(game.power_items[20].active, 1);
    EXPECT_EQ(game.score, 10);
    EXPECT_EQ(game.items_left, 24);
    check_collisions();
    EXPECT_EQ(game.power_items[20].active, 0);
    EXPECT_EQ(game.score, 20);
}

TEST_F(Collide, ItemsTouchPixelExactlyAtTheCraftsEdge)
{
    // The craft covers x 100..123: an item at 123 touches, one at 124 not.
    place_item(0, 124, 100);
    check_collisions();
    EXPECT_EQ(game.power_items[0].active, 1);
    place_item(1, 123, 100);
    check_collisions();
    EXPECT_EQ(game.power_items[1].active, 0);
}

TEST_F(Collide, TheItemPastTheRightEdgeIsCollectedByACraftPartlyOffScreen)
{
    // Item 5 of the layout lies at (341, 31), off the 320-pixel screen; a
    // craft 24 pixels wide reaches it from x = 318 on, and x = 320 is the
    // last place it holds before wrapping. It counts like any other item.
    struct Case {
        int x;
        bool collected;
    };
    const Case cases[] = {{317, false}, {318, true}, {319, true}, {320, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        layout_power_items();
        for (int i = 0; i < POWER_ITEM_SLOTS; i++)
            game.power_items[i].active = i == 5 || i == 12 ? 1 : 0;
        game.items_left = 1;  // item 12, on screen, is the other one left
        game.level_complete = 0;
        game.score = 0;
        game.player.x = c.x;
        game.player.y = 25;
        check_collisions();
        EXPECT_EQ(game.power_items[5].active, c.collected ? 0 : 1);
        EXPECT_EQ(game.score, c.collected ? 10 : 0);
        EXPECT_EQ(game.level_complete, c.collected ? 1 : 0);
        EXPECT_EQ(game.power_items[12].active, 1);
    }
}

TEST_F(Collide, TheCraftsShapeIsTheFrameOfItsHeading)
{
    // Heading 0 is solid on its left half only, heading 4 on its right half.
    SDL_Surface* sheet = make_rgba_surface(24 * 16, 24, 0);
    SDL_Rect left = {0, 0, 12, 24};
    SDL_Rect right = {24 * 4 + 12, 0, 12, 24};
    SDL_FillRect(sheet, &left, 0xFF00FF00u);
    SDL_FillRect(sheet, &right, 0xFF00FF00u);
    replace_sprite(player_image, sheet);
    place_item(3, 118, 100);  // over the craft's right half only
    game.player.heading = 0;
    check_collisions();
    EXPECT_EQ(game.power_items[3].active, 1);
    game.player.heading = 4;
    check_collisions();
    EXPECT_EQ(game.power_items[3].active, 0);
}

TEST_F(Collide, APlayersShotScoresByKindAndHitsOnlyTheLowestAlienItTouches)
{
    struct Case {
        int kind, score;
    };
    const Case cases[] = {{Wanderer, 10}, {Chaser, 20}, {Gunner, 30}};
    for (const Case& c : cases) {
        game.score = 0;
        spend_all_bullets();
        place_alien(5, Gunner, 40, 40);
        place_alien(2, c.kind, 44, 44);
        place_bullet(1, 50, 50, 0, 0, PLAYER_OWNER);  // over both
        check_collisions();
        EXPECT_EQ(game.score, c.score) << "kind " << c.kind;
        EXPECT_EQ(game.aliens[2].exploding, 1);
        EXPECT_EQ(game.aliens[5].exploding, 0);
        EXPECT_EQ(game.bullets[1].life, BULLET_SPENT);
    }
}

TEST_F(Collide, EachPlayersShotHitsOnItsOwn)
{
    place_alien(0, Chaser, 40, 40);
    place_alien(1, Wanderer, 200, 40);
    place_bullet(0, 50, 50, 0, 0, PLAYER_OWNER);
    place_bullet(4, 210, 50, 0, 0, PLAYER_OWNER);
    place_bullet(5, 300, 200, 0, 0, PLAYER_OWNER);  // touches nothing
    check_collisions();
    EXPECT_EQ(game.score, 30);
    EXPECT_EQ(game.aliens[0].exploding, 1);
    EXPECT_EQ(game.aliens[1].exploding, 1);
    EXPECT_EQ(game.bullets[5].life, BULLET_LIFE);
}

TEST_F(Collide, AnAliensShotOnTheCraftEndsTheShotsOfThatFrame)
{
    place_alien(0, Wanderer, 10, 30);
    place_alien(1, Gunner, 200, 30);
    place_bullet(1, 15, 35, 0, 0, PLAYER_OWNER);   // lower slot: scores
    place_bullet(2, 110, 110, 0, 0, 1);            // alien 1's shot on the craft
    place_bullet(3, 205, 35, 0, 0, PLAYER_OWNER);  // higher slot: not tested
    place_alien(4, Chaser, 105, 105);              // would ram, but the craft explodes
    check_collisions();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.player.exploding, 1);
    EXPECT_EQ(game.bullets[2].life, BULLET_SPENT);
    EXPECT_EQ(game.score, 10);
    EXPECT_EQ(game.aliens[0].exploding, 1);
    EXPECT_EQ(game.aliens[1].exploding, 0);
    EXPECT_EQ(game.bullets[3].life, BULLET_LIFE);
}

TEST_F(Collide, ShotsPassThroughWhatTheyCannotHit)
{
    // A player's shot through an item, an alien's shot through an alien,
    // two shots through each other.
    place_item(0, 30, 150);
    place_bullet(0, 32, 152, 0, 0, PLAYER_OWNER);
    place_alien(3, Wanderer, 200, 150);
    place_bullet(1, 205, 155, 0, 0, 3);
    place_bullet(2, 206, 156, 0, 0, 7);
    place_item(1, 200, 150);  // aliens pass through items too
    check_collisions();
    EXPECT_EQ(game.bullets[0].life, BULLET_LIFE);
    EXPECT_EQ(game.bullets[1].life, BULLET_LIFE);
    EXPECT_EQ(game.bullets[2].life, BULLET_LIFE);
    EXPECT_EQ(game.aliens[3].exploding, 0);
    EXPECT_EQ(game.power_items[0].active, 1);
    EXPECT_EQ(game.power_items[1].active, 1);
    EXPECT_EQ(game.score, 0);
}

TEST_F(Collide, AShotOnAnExplodingAlienIsSpentAndScoresButChangesNothingElse)
{
    place_alien(2, Chaser, 40, 40);
    hit_alien(2);
    game.aliens[2].frame = 3;
    const Entity exploding = game.aliens[2];
    place_bullet(0, 50, 50, 0, 0, PLAYER_OWNER);
    check_collisions();
    EXPECT_EQ(game.bullets[0].life, BULLET_SPENT);
    EXPECT_EQ(game.score, 20);
    EXPECT_EQ(game.aliens[2].frame, exploding.frame);
    EXPECT_EQ(game.aliens[2].hit_points, exploding.hit_points);
}

TEST_F(Collide, AShotThatDownsAnAlienTouchingTheCraftSavesTheLife)
{
    // The shots are tested before the rams: the alien is already exploding
    // when the ram test comes to it.
    place_alien(3, Gunner, 110, 105);
    place_bullet(4, 126, 110, 0, 0, PLAYER_OWNER);
    check_collisions();
    EXPECT_EQ(game.aliens[3].exploding, 1);
    EXPECT_EQ(game.score, 30);
    EXPECT_EQ(game.bullets[4].life, BULLET_SPENT);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.player.exploding, 0);
}

TEST_F(Collide, AnExplodingAlienDoesNotKillButARestingNewOneDoes)
{
    place_alien(0, Wanderer, 110, 110);
    hit_alien(0);
    check_collisions();
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.player.exploding, 0);

    // A fresh wave: slot 1 rests on (148, 20) for two seconds.
    game.player.x = 150;
    game.player.y = 30;
    game.aliens[0].active = 0;
    spawn_wave();
    ASSERT_GT(game.aliens[1].next_time, static_cast<int32_t>(script_now()));
    check_collisions();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.player.exploding, 1);
}

TEST_F(Collide, OneRamCostsOneLife)
{
    place_alien(0, Wanderer, 105, 100);
    place_alien(1, Gunner, 95, 100);
    check_collisions();
    EXPECT_EQ(game.lives, 2);
    check_collisions();  // still touching, the craft explodes
    EXPECT_EQ(game.lives, 2);
}

TEST_F(Collide, AnItemAndAnAlienInOneFrameCollectThenDie)
{
    place_item(9, 110, 110);
    place_alien(6, Chaser, 100, 110);
    check_collisions();
    EXPECT_EQ(game.power_items[9].active, 0);
    EXPECT_EQ(game.score, 10);
    EXPECT_EQ(game.lives, 2);
}

TEST_F(Collide, WhileTheCraftExplodesItemsAreStillCollectedAndShotsSpent)
{
    destroy_craft();
    place_item(0, 100, 100);
    place_item(1, 110, 100);
    place_bullet(3, 110, 110, 0, 0, 4);
    check_collisions();
    EXPECT_EQ(game.lives, 2);  // no second life
    EXPECT_EQ(game.bullets[3].life, BULLET_SPENT);
    EXPECT_EQ(game.power_items[0].active, 0);
    EXPECT_EQ(game.power_items[1].active, 1);
    check_collisions();
    EXPECT_EQ(game.power_items[1].active, 0);
}

TEST_F(Collide, TheZeroFilledSlotsAreAlienShotsAtTheCorner)
{
    game = initial_game_state();  // the six slots of program start
    game.player.active = 1;
    game.player.x = -2;
    game.player.y = -2;
    check_collisions();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.bullets[0].life, BULLET_SPENT);
    EXPECT_EQ(game.bullets[1].life, 0);  // the pass stopped at the first
}

TEST_F(Collide, WithoutACraftMaskOnlyTheShotsOnAliensAreTested)
{
    replace_sprite(player_image, nullptr);  // copy_region gives no mask
    place_item(0, 100, 100);
    place_alien(1, Wanderer, 100, 100);
    place_alien(2, Chaser, 200, 40);
    place_bullet(0, 105, 105, 0, 0, 7);
    place_bullet(1, 205, 45, 0, 0, PLAYER_OWNER);
    check_collisions();
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.power_items[0].active, 1);
    EXPECT_EQ(game.bullets[0].life, BULLET_LIFE);
    EXPECT_EQ(game.aliens[2].exploding, 1);
    EXPECT_EQ(game.score, 20);
}

}  // namespace
