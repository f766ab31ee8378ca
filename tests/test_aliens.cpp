// test_aliens.cpp -- the alien waves: spawning, thinking, drawing, being hit
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/aliens.h"
#include "game/bullets.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

class Aliens : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fresh_world(1000);
        install_fixture_sprites();
        spend_all_bullets();
        game.player.x = 160;
        game.player.y = 120;
    }
};

struct Spot {
    int x, y, kind;
};

// The eight places and the kinds by slot with 24 x 24 aliens on 320 x 240.
const Spot full_wave[10] = {
    {0, 20, 0},    {148, 20, 0}, {296, 20, 1},  {0, 216, 1},   {148, 216, 1},
    {296, 216, 2}, {0, 108, 2},  {296, 108, 2}, {296, 108, 0}, {296, 108, 0},
};

TEST_F(Aliens, WaveSizeIsLevelPlusOneUpToTheTable)
{
    const int cases[][2] = {{1, 2}, {2, 3}, {8, 9}, {9, 10}, {10, 10}, {11, 10}, {50, 10}, {1000000, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(wave_size(c[0]), c[1]) << "level " << c[0];
}

TEST_F(Aliens, WavesArePlacedAndKindedBySlot)
{
    for (int level : {1, 4, 9, 10, 50}) {
        game = initial_game_state();
        game.level = level;
        for (Entity& a : game.aliens)
            a.hit_points = 77;  // spawns leave it alone
        const uint32_t now = get_ticks();
        spawn_wave();
        const int n = level + 1 < 10 ? level + 1 : 10;
        for (int i = 0; i < 10; i++) {
            const Entity& a = game.aliens[i];
            if (i >= n) {
                EXPECT_EQ(a.active, 0) << "level " << level << " slot " << i;
                continue;
            }
            EXPECT_EQ(a.active, 1);
            EXPECT_EQ(a.x, full_wave[i].x) << "level " << level << " slot " << i;
            EXPECT_EQ(a.y, full_wave[i].y) << "level " << level << " slot " << i;
            EXPECT_EQ(a.kind, full_wave[i].kind) << "level " << level << " slot " << i;
            EXPECT_EQ(a.exploding, 0);
            EXPECT_EQ(a.explode_frames, 0);
            EXPECT_EQ(a.hit_points, 77);
            EXPECT_EQ(a.next_time, static_cast<int32_t>(now + ALIEN_WAKE_MS));
            Step s = direction_step(a.heading);
            EXPECT_EQ(a.dx, s.dx);
            EXPECT_EQ(a.dy, s.dy);
        }
    }
}

TEST_F(Aliens, LevelFiftyStaysInsideTheTable)
{
    // The world lies in one record: a wave that ran past the alien table
    // would write into the power items behind it.
    game.level = 50;
    for (Entity& item : game.power_items)
        item = Entity{};
    const GameState before = game;
    spawn_wave();
    GameState items_only = game;
    items_only.aliens = before.aliens;
    EXPECT_TRUE(same_state(items_only, before));
}

TEST_F(Aliens, PlacesFollowTheSizeOfTheKindInForceAtEachSpawn)
{
    // A wider wanderer image moves the first three spots; slot 2 becomes a
    // chaser but is placed by the wanderer's width.
    replace_sprite(alien_images[Wanderer], solid_sprite(40, 30, alien_colour(0)));
    game.level = 9;
    spawn_wave();
    EXPECT_EQ(game.aliens[1].x, (320 - 40) / 2);
    EXPECT_EQ(game.aliens[2].x, 320 - 40);
    EXPECT_EQ(game.aliens[2].kind, Chaser);
    EXPECT_EQ(game.aliens[3].y, 240 - 24);
    // Slots 8 and 9 (wanderers) stand where slot 7 was placed.
    EXPECT_EQ(game.aliens[8].x, 296);
    EXPECT_EQ(game.aliens[9].y, 108);
}

TEST_F(Aliens, ASpawnHeadingIsNeverStraightUp)
{
    std::set<int> headings;
    game.level = 9;
    for (unsigned seed = 0; seed < 300; seed++) {
        seed_random(seed);
        spawn_wave();
        for (const Entity& a : game.aliens)
            headings.insert(a.heading);
    }
    EXPECT_EQ(headings.count(0), 0u);
    EXPECT_EQ(headings.size(), 15u);  // 1 to 15 all turn up
}

TEST_F(Aliens, TheRandomDrawsComeInSlotOrderFromTheSeed)
{
    game.level = 9;
    seed_random(1337);
    spawn_wave();
    seed_random(1337);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(game.aliens[i].heading, random_upto(15)) << i;
}

TEST_F(Aliens, NewAliensRestForTwoSecondsThenThinkEveryTwentyMilliseconds)
{
    game.level = 1;
    spawn_wave();
    const uint32_t spawned = get_ticks();
    const GameState resting = game;
    for (uint32_t t = 0; t < ALIEN_WAKE_MS; t += 20) {
        update_aliens();
        script_advance(20);
    }
    // Not yet: the clock stands at spawn + 2000 only now.
    EXPECT_TRUE(same_state(resting, game));
    ASSERT_EQ(get_ticks(), spawned + ALIEN_WAKE_MS);
    update_aliens();  // due exactly at its deadline
    EXPECT_EQ(game.aliens[0].next_time, static_cast<int32_t>(get_ticks() + ALIEN_THINK_MS));
    const int x = game.aliens[1].x;
    const int y = game.aliens[1].y;
    script_advance(19);
    update_aliens();
    EXPECT_EQ(game.aliens[1].x, x);
    EXPECT_EQ(game.aliens[1].y, y);
    script_advance(1);
    update_aliens();
    EXPECT_EQ(game.aliens[1].x, x + game.aliens[1].dx);
}

TEST_F(Aliens, AWandererTakesANewHeadingOnFourRollsInTen)
{
    // With a known seed, replay the draws: r = random_upto(10), and on r <= 4
    // a fresh heading from random_upto(15).
    place_alien(0, Wanderer, 100, 100, 1, 1, get_ticks());
    game.aliens[0].heading = 6;
    int changes = 0;
    int keeps = 0;
    for (unsigned seed = 1; seed <= 40; seed++) {
        seed_random(seed);
        const int roll = random_upto(10);
        const int heading = roll <= 4 ? random_upto(15) : -1;
        seed_random(seed);
        Entity& a = game.aliens[0];
        a.x = 100;
        a.y = 100;
        a.dx = 1;
        a.dy = 1;
        a.heading = 6;
        a.next_time = static_cast<int32_t>(get_ticks());
        update_aliens();
        if (heading >= 0) {
            changes++;
            Step s = direction_step(heading);
            EXPECT_EQ(a.heading, heading) << "seed " << seed;
            EXPECT_EQ(a.x, 100 + s.dx);
            EXPECT_EQ(a.y, 100 + s.dy);
        } else {
            keeps++;
            EXPECT_EQ(a.heading, 6) << "seed " << seed;
            EXPECT_EQ(a.x, 101);
            EXPECT_EQ(a.y, 101);
        }
    }
    EXPECT_GT(changes, 0);
    EXPECT_GT(keeps, 0);
}

// The next number of the random sequence. Taken in a statement of its own
// before comparing it with draw_after, which reseeds.
int next_draw() { return random_upto(1000000); }

// The number the sequence gives after seed and skip draws of random_upto(15).
int draw_after(unsigned seed, int skip)
{
    seed_random(seed);
    for (int n = 0; n < skip; n++)
        random_upto(15);
    return random_upto(1000000);
}

TEST_F(Aliens, AChaserStepsOnePixelTowardTheCraftAndKeepsALevelAxis)
{
    struct Case {
        int craft_x, craft_y;
        int dx, dy;  // its step after the think, from (2, -2)
    };
    const Case cases[] = {
        {50, 50, -1, -1},  {150, 50, 1, -1}, {150, 150, 1, 1},
        {50, 150, -1, 1},  {100, 50, 2, -1},  // level in x: the spawn step's 2 stays
        {150, 100, 1, -2},                    // level in y
        {100, 100, 2, -2},                    // on its very spot: the step stays
    };
    for (const Case& c : cases) {
        game.player.x = c.craft_x;
        game.player.y = c.craft_y;
        place_alien(3, Chaser, 100, 100, 2, -2, get_ticks());
        seed_random(5);
        update_aliens();
        // A chaser draws no random number.
        const int next = next_draw();
        EXPECT_EQ(next, draw_after(5, 0));
        const Entity& a = game.aliens[3];
        EXPECT_EQ(a.dx, c.dx) << c.craft_x << "," << c.craft_y;
        EXPECT_EQ(a.dy, c.dy) << c.craft_x << "," << c.craft_y;
        EXPECT_EQ(a.x, 100 + c.dx);
        EXPECT_EQ(a.y, 100 + c.dy);
    }
}

// A seed whose first random_upto(15) falls in [lo, hi].
unsigned seed_rolling(int lo, int hi)
{
    for (unsigned seed = 1;; seed++) {
        seed_random(seed);
        int r = random_upto(15);
        if (r >= lo && r <= hi)
            return seed;
    }
}

TEST_F(Aliens, AGunnerShootsOnElevenToFifteenWandersOnOneToFourAndChasesOtherwise)
{
    struct Case {
        int lo, hi;
        bool own_bullet;
        enum { Shoot, Wander, Chase } expect;
    };
    const Case cases[] = {
        {11, 15, false, Case::Shoot},
        {11, 15, true, Case::Chase},  // a live shot of its own: it chases instead
        {1, 4, false, Case::Wander},
        {5, 10, false, Case::Chase},
    };
    for (const Case& c : cases) {
        spend_all_bullets();
        if (c.own_bullet)
            place_bullet(5, 0, 100, 0, 0, 4);
        const unsigned seed = seed_rolling(c.lo, c.hi);
        place_alien(4, Gunner, 100, 100, 2, 1, get_ticks());
        game.aliens[4].heading = 5;
        game.player.x = 200;  // right of and below the gunner
        game.player.y = 150;
        seed_random(seed);
        random_upto(15);
        const int wander_heading = random_upto(15);
        seed_random(seed);
        update_aliens();
        const int next = next_draw();
        const Entity& a = game.aliens[4];
        const int shots = count_bullets(4) - (c.own_bullet ? 1 : 0);
        if (c.expect == Case::Shoot) {
            EXPECT_EQ(shots, 1);
            EXPECT_EQ(a.dx, 2);  // keeps its step
            EXPECT_EQ(a.dy, 1);
        } else if (c.expect == Case::Chase) {
            EXPECT_EQ(shots, 0);
            EXPECT_EQ(a.dx, 1);
            EXPECT_EQ(a.dy, 1);
        } else {
            EXPECT_EQ(shots, 0);
            Step s = direction_step(wander_heading);
            EXPECT_EQ(a.heading, wander_heading);
            EXPECT_EQ(a.dx, s.dx);
            EXPECT_EQ(a.dy, s.dy);
        }
        // One roll, and a heading only when it wanders.
        EXPECT_EQ(next, draw_after(seed, c.expect == Case::Wander ? 2 : 1)) << c.lo;
        EXPECT_EQ(a.x, 100 + a.dx) << c.lo;
        EXPECT_EQ(a.y, 100 + a.dy) << c.lo;
    }
}

TEST_F(Aliens, AGunnerAimsByTheSignsOfTheCraftsOffset)
{
    struct Case {
        int craft_dx, craft_dy;  // craft minus gunner
        int shot_dx, shot_dy;
    };
    const Case cases[] = {
        {0, -50, 0, -4},   // straight below the craft: up (heading 0)
        {30, -80, 2, -2},  // heading 2
        {60, 0, 4, 0},     // heading 4
        {9, 1, 2, 2},      // heading 6
        {0, 70, 0, 4},     // straight above the craft: down (heading 8)
        {0, 0, 0, 4},      // on the craft's very spot: down too
        {-5, 5, -2, 2},    // heading 10
        {-90, 0, -4, 0},   // heading 12
        {-1, -1, -2, -2},  // heading 14
    };
    const unsigned seed = seed_rolling(11, 15);
    for (const Case& c : cases) {
        spend_all_bullets();
        place_alien(7, Gunner, 120, 100, 0, 0, get_ticks());
        game.player.x = 120 + c.craft_dx;
        game.player.y = 100 + c.craft_dy;
        seed_random(seed);
        update_aliens();
        const Entity& b = game.bullets[0];
        ASSERT_EQ(b.life, BULLET_LIFE) << c.craft_dx << "," << c.craft_dy;
        EXPECT_EQ(b.owner, 7);
        // From its spot before the move, centred on its 24 x 24 box.
        EXPECT_EQ(b.x, 120 + 10);
        EXPECT_EQ(b.y, 100 + 10);
        EXPECT_EQ(b.dx, c.shot_dx) << c.craft_dx << "," << c.craft_dy;
        EXPECT_EQ(b.dy, c.shot_dy) << c.craft_dx << "," << c.craft_dy;
    }
}

TEST_F(Aliens, AGunnerNeverFiresWhileAShotOfItsOwnFlies)
{
    // Twenty thinks in a row with the gunner's first shot still flying (it
    // does not move here): never a second one. A spent shot of its own and
    // the shots of others do not hold it back.
    place_alien(2, Gunner, 100, 100, 0, 0, get_ticks());
    place_bullet(0, 50, 50, 0, 0, 2);
    game.bullets[0].life = BULLET_SPENT;
    place_bullet(1, 50, 50, 0, 0, 3);
    seed_random(1337);
    int fired_at = -1;
    for (int n = 0; n < 60; n++) {
        update_aliens();
        script_advance(20);
        int own = count_bullets(2);
        ASSERT_LE(own, 1) << "think " << n;
        if (own == 1 && fired_at < 0)
            fired_at = n;
        // Keep the gunner in place so that the aim does not matter.
        game.aliens[2].x = 100;
        game.aliens[2].y = 100;
    }
    EXPECT_GE(fired_at, 0);
    EXPECT_EQ(game.bullets[1].owner, 3);
}

TEST_F(Aliens, AGunnersShotWithEverySlotFlyingIsDropped)
{
    for (int s = 0; s < 6; s++)
        place_bullet(s, 10, 10, 0, 0, PLAYER_OWNER);
    place_alien(4, Gunner, 100, 100, 0, 0, get_ticks());
    seed_random(seed_rolling(11, 15));
    update_aliens();
    EXPECT_EQ(count_bullets(4), 0);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 6);
}

TEST_F(Aliens, AliensWrapAtTheirFieldsEdges)
{
    struct Case {
        int x, y, dx, dy;
        int x1, y1, x2, y2;
    };
    // Wanderers that keep their step: seeded so that the roll is 5 or more.
    const Case cases[] = {
        {100, 21, 0, -2, 100, 216, 100, 214},  // up to 19: to H - h
        {100, 22, 0, -2, 100, 20, 100, 216},   // 20 stays
        {100, 238, 0, 2, 100, 240, 100, 20},   // rests at H, then to 20
        {1, 100, -2, 0, 296, 100, 294, 100},   // to -1: to W - w
        {318, 100, 2, 0, 320, 100, 0, 100},    // rests at W, then to 0
    };
    for (const Case& c : cases) {
        place_alien(0, Chaser, c.x, c.y, c.dx, c.dy, get_ticks());
        // A chaser level with the craft keeps its step on both axes.
        game.player.x = c.x;
        game.player.y = c.y;
        update_aliens();
        EXPECT_EQ(game.aliens[0].x, c.x1) << c.x << "," << c.y;
        EXPECT_EQ(game.aliens[0].y, c.y1) << c.x << "," << c.y;
        game.player.x = game.aliens[0].x;
        game.player.y = game.aliens[0].y;
        script_advance(20);
        update_aliens();
        EXPECT_EQ(game.aliens[0].x, c.x2) << c.x << "," << c.y;
        EXPECT_EQ(game.aliens[0].y, c.y2) << c.x << "," << c.y;
    }
}

TEST_F(Aliens, AHitAlienExplodesForSixThinksWhileDrifting)
{
    place_alien(6, Chaser, 100, 100, 2, -1, get_ticks());
    game.player.x = 0;  // it would chase up-left if it still steered
    game.player.y = 0;
    hit_alien(6);
    Entity& a = game.aliens[6];
    EXPECT_EQ(a.exploding, 1);
    EXPECT_EQ(a.explode_frames, 5);
    EXPECT_EQ(a.frame, 0);
    for (int think = 1; think <= 6; think++) {
        update_aliens();
        EXPECT_EQ(a.x, 100 + 2 * think);
        EXPECT_EQ(a.y, 100 - think);
        EXPECT_EQ(a.active, think < 6 ? 1 : 0) << "think " << think;
        EXPECT_EQ(a.frame, think);
        script_advance(20);
    }
    // Free now: no more thinks.
    update_aliens();
    EXPECT_EQ(a.x, 112);
}

TEST_F(Aliens, AHitOnAFreeOrExplodingAlienChangesNothing)
{
    place_alien(1, Wanderer, 10, 30);
    hit_alien(1);
    game.aliens[1].frame = 3;
    const GameState exploding = game;
    hit_alien(1);
    EXPECT_TRUE(same_state(exploding, game));

    game.aliens[2] = Entity{};
    const GameState free_slot = game;
    hit_alien(2);
    hit_alien(-1);
    hit_alien(10);
    EXPECT_TRUE(same_state(free_slot, game));
}

TEST_F(Aliens, EveryAlienFallsToItsFirstHit)
{
    // Nothing raises hit_points: it only counts down from zero.
    for (int n = 0; n < 3; n++) {
        place_alien(0, Gunner, 10, 30);
        game.aliens[0].hit_points = -n;
        hit_alien(0);
        EXPECT_EQ(game.aliens[0].exploding, 1);
        EXPECT_EQ(game.aliens[0].hit_points, -n - 1);
    }
}

TEST_F(Aliens, DrawingShowsEachKindsImageOrTheExplosionFrame)
{
    place_alien(0, Wanderer, 10, 30);
    place_alien(1, Chaser, 60, 30);
    place_alien(2, Gunner, 110, 30);
    place_alien(3, Chaser, 160, 30);
    hit_alien(3);
    game.aliens[3].frame = 4;
    place_alien(4, Gunner, 210, 30);
    game.aliens[4].active = 0;
    clear_screen(0);
    draw_aliens();
    EXPECT_TRUE(screen_shows(10, 30, alien_colour(0)));
    EXPECT_TRUE(screen_shows(83, 53, alien_colour(1)));
    EXPECT_TRUE(screen_shows(110, 30, alien_colour(2)));
    EXPECT_TRUE(screen_shows(170, 40, explosion_colour(4)));
    EXPECT_FALSE(screen_shows(215, 35, alien_colour(2)));
}

TEST_F(Aliens, AHitPlaysTheExplosionSoundOnTheAlienChannel)
{
    ScratchDir scratch;
    if (read_file("data/sfx/explosion.wav").empty())
        GTEST_SKIP() << "data/sfx/explosion.wav not there yet";
    init_sound();
    place_alien(0, Wanderer, 10, 30);
    place_alien(1, Chaser, 100, 30);
    hit_alien(0);
    EXPECT_NE(channel_playing(CHANNEL_ALIEN_EXPLOSION), 0);
    // A second explosion while the first still sounds takes the same
    // channel, cutting the first off, and no other.
    hit_alien(1);
    for (int channel = 0; channel < 8; channel++)
        EXPECT_EQ(channel_playing(channel) != 0, channel == CHANNEL_ALIEN_EXPLOSION) << "channel " << channel;
    release_sounds();
}

}  // namespace
