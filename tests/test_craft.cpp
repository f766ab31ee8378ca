// test_craft.cpp -- the player's craft: steering, movement, firing,
// explosion and reset, on the virtual clock
#include <gtest/gtest.h>

#include <vector>

#include "game/bullets.h"
#include "game/craft.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/script_events.h"
#include "platform/sound.h"
#include "platform/pad.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

// Drives the player's craft through steer_craft, move_craft and draw_craft with scripted keys,
// button records and a clock that moves when a test advances it, then checks the shared game
// state, the screen or the sound channels. The fixture gives each test a craft fresh from
// reset_craft and an empty bullet table. Its frame helper steers, moves and then lets time pass,
// while tests about a single step call that function directly. Firing and the explosion share the
// deadline in game.player.next_time, so a test that depends on a shot or an explosion frame being
// due has to mind its value.
class Craft : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fresh_world(1000);
        install_fixture_sprites();
        reset_craft();
        // Leaves the bullet table empty, so the tests can count the player's bullets from zero and
        // expect the first shot in slot 0.
        spend_all_bullets();
        // A record without an event, so that just the held keys steer the craft.
        none.type = SDL_NOEVENT;
    }

    // The craft's part of one 20 ms game frame: input step, movement, and
    // the bullets moved as the game loop moves them. Returns the thrust flag.
    int frame(const SDL_Event& record)
    {
        // Steering comes before moving, so a change of speed already shows in the position of the
        // same frame.
        int thrust = steer_craft(key_state(), record);
        move_craft();
        move_bullets();
        // Time passes last: input, movement and shots of one frame all see the same tick, and the
        // next frame is 20 ms later.
        script_advance(20);
        return thrust;
    }
    int frame() { return frame(none); }

    SDL_Event none{};
};

// Passing the same record to steer_craft again acts as a button still held, because the record
// keeps the last button seen.
SDL_Event button_down(int b) { return button_event(b, true); }

TEST_F(Craft, HoldingATurnControlTurnsOneHeadingPerFrame)
{
    // Clockwise by the Right key and by button 6 left in the record; a full
    // turn in 16 frames, 15 wrapping to 0.
    for (bool by_button : {false, true}) {
        game.player.heading = 0;
        script_hold_key(SDLK_RIGHT, !by_button);
        // In the button pass the key stays up, so the turn can come from the record alone.
        SDL_Event record = by_button ? button_down(BUTTON_RIGHT) : none;
        for (int n = 1; n <= 16; n++) {
            frame(record);
            // Frame 15 gives heading 15, and frame 16 gives 16 % 16 = 0, back to the start.
            EXPECT_EQ(game.player.heading, n % 16) << "frame " << n << (by_button ? " button" : " key");
        }
        // Key state outlasts the loop; a Right key left down would cancel the Left key in the next
        // part.
        script_hold_key(SDLK_RIGHT, false);
    }
    // Anticlockwise: 0 gives 15, then on down.
    for (bool by_button : {false, true}) {
        game.player.heading = 0;
        script_hold_key(SDLK_LEFT, !by_button);
        SDL_Event record = by_button ? button_down(BUTTON_LEFT) : none;
        frame(record);
        EXPECT_EQ(game.player.heading, 15);
        frame(record);
        EXPECT_EQ(game.player.heading, 14);
        script_hold_key(SDLK_LEFT, false);
    }
    // Both turn keys held cancel out.
    game.player.heading = 7;
    script_hold_key(SDLK_RIGHT, true);
    script_hold_key(SDLK_LEFT, true);
    frame();
    EXPECT_EQ(game.player.heading, 7);
}

TEST_F(Craft, ThrustAtHeadingOneIsClampedToFourAndKeptWhenReleased)
{
    game.player.heading = 1;
    script_hold_key(SDLK_UP, true);
    // Heading 1 adds (1, -2) a frame and each component is limited to 4 by itself: dy is full at
    // -4 in the second frame while dx goes on growing until the fourth. The fifth row shows that
    // both then stay there.
    const int expected[][2] = {{1, -2}, {2, -4}, {3, -4}, {4, -4}, {4, -4}};
    int x = game.player.x, y = game.player.y;
    for (const auto& v : expected) {
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(game.player.dx, v[0]);
        EXPECT_EQ(game.player.dy, v[1]);
        // The new speed applies at once, so the expected position adds this frame's value and not
        // the one before.
        x += v[0];
        y += v[1];
        EXPECT_EQ(game.player.x, x);
        EXPECT_EQ(game.player.y, y);
    }
    script_hold_key(SDLK_UP, false);
    // With the key up the flag drops to 0 but the speed stays (4, -4): there is no drag, and the
    // craft travels another 4 pixels.
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(game.player.dx, 4);
    EXPECT_EQ(game.player.dy, -4);
    EXPECT_EQ(game.player.x, x + 4);
}

TEST_F(Craft, ThrustByButtonZeroInTheRecordGoesOnEveryFrame)
{
    SDL_Event record = button_down(BUTTON_UP);
    frame(record);
    frame(record);
    EXPECT_EQ(game.player.dy, -4);
    // At heading 0 the thrust is (0, -2) a frame, so the two frames move the craft up by 2 and
    // then by 4, from 120 to 118 to 114.
    EXPECT_EQ(game.player.y, 120 - 2 - 4);
}

TEST_F(Craft, BrakingCutsEachComponentToAThirdTowardZero)
{
    struct Case {
        int v, once, twice;
    };
    // Fractions are dropped toward zero for both signs: 4 gives 1 and then 0, -5 gives -1 and then
    // 0. Rounding down instead would leave a negative speed stuck at -1.
    const Case cases[] = {{4, 1, 0},   {-5, -1, 0}, {6, 2, 0},  {-6, -2, 0}, {3, 1, 0},
                          {-3, -1, 0}, {2, 0, 0},   {-1, 0, 0}, {0, 0, 0}};
    for (int source : {0, 1, 2}) {  // Down key, button 4, button 13
        // True in the first pass and false in the later ones, so this also releases the key before
        // the buttons are tried.
        script_hold_key(SDLK_DOWN, source == 0);
        SDL_Event record = source == 1   ? button_down(BUTTON_DOWN)
                           : source == 2 ? button_down(BUTTON_R)
                                         : none;
        for (const Case& c : cases) {
            game.player.dx = c.v;
            // The opposite sign goes into dy, so each case checks both components and both
            // directions in one call.
            game.player.dy = -c.v;
            steer_craft(key_state(), record);
            EXPECT_EQ(game.player.dx, c.once) << c.v << " source " << source;
            EXPECT_EQ(game.player.dy, -c.once) << c.v << " source " << source;
            // The second brake works on what the first one left: 6 became 2, and 2 now becomes 0.
            steer_craft(key_state(), record);
            EXPECT_EQ(game.player.dx, c.twice) << c.v;
        }
    }
}

TEST_F(Craft, ThrustAndBrakeTogetherFromRestStayAtRest)
{
    game.player.heading = 3;  // step (2, -1)
    script_hold_key(SDLK_UP, true);
    script_hold_key(SDLK_DOWN, true);
    // Thrust is added before the brake cuts: (0, 0) becomes (2, -1), and a third of each, toward
    // zero, is 0. Braking first would leave (2, -1). The flag still reports thrust, although the
    // craft doesn't move.
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(game.player.dx, 0);
    EXPECT_EQ(game.player.dy, 0);
}

TEST_F(Craft, TheCraftWrapsOnlyOnceItTravelsPastTheEdge)
{
    struct Case {
        int x, y, dx, dy;
        int x1, y1;  // after one move
        int x2, y2;  // after a second
    };
    // The craft's x runs from 0 to 320 and its y from 10 to 240, both ends included. A step past
    // one end lands exactly on the other and the overshoot is dropped: 11 - 2 = 9 is below 10, so
    // y becomes 240 and not 239.
    const Case cases[] = {
        {319, 100, 1, 0, 320, 100, 0, 100},    // rests at W, then wraps to 0
        {1, 100, -1, 0, 0, 100, 320, 100},     // 0 stays, -1 wraps to W
        {100, 239, 0, 1, 100, 240, 100, 10},   // rests at H, then wraps to 10
        {100, 11, 0, -2, 100, 240, 100, 238},  // 9 is never entered: to H
        {100, 12, 0, -2, 100, 10, 100, 240},   // 10 stays
    };
    for (const Case& c : cases) {
        Entity& p = game.player;
        p.x = c.x;
        p.y = c.y;
        p.dx = c.dx;
        p.dy = c.dy;
        move_craft();
        EXPECT_EQ(p.x, c.x1) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.y1) << c.x << "," << c.y;
        // The second move starts from the first one's result, which shows whether a craft resting
        // on the edge stays or wraps.
        move_craft();
        EXPECT_EQ(p.x, c.x2) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.y2) << c.x << "," << c.y;
    }
}

TEST_F(Craft, ShotsLeaveTheCentreAtThreeTimesTheHeadingsStep)
{
    struct Case {
        int heading, dx, dy;
    };
    // The heading steps are (0, -2), (2, -1), (0, 2) and (-2, -1); three times the second, for
    // example, is (6, -3).
    const Case cases[] = {{0, 0, -6}, {3, 6, -3}, {8, 0, 6}, {13, -6, -3}};
    for (const Case& c : cases) {
        // Frees the slot used by the case before, so that the new shot is again found in slot 0.
        spend_all_bullets();
        game.player.x = 100;
        game.player.y = 50;
        game.player.heading = c.heading;
        // Makes a shot due now; without this the interval started by the previous case would still
        // block it, as the clock stands still here.
        game.player.next_time = static_cast<int32_t>(get_ticks());
        script_hold_key(SDLK_SPACE, true);
        // Only the steering step runs, so the bullet is still at its launch point when it is
        // checked.
        steer_craft(key_state(), none);
        const Entity& b = game.bullets[0];
        EXPECT_EQ(b.life, BULLET_LIFE);
        EXPECT_EQ(b.owner, PLAYER_OWNER);
        EXPECT_EQ(b.x, 110);  // centred: 100 + (24 - 4) / 2
        EXPECT_EQ(b.y, 60);
        EXPECT_EQ(b.dx, c.dx) << "heading " << c.heading;
        EXPECT_EQ(b.dy, c.dy) << "heading " << c.heading;
    }
}

TEST_F(Craft, FireHeldShootsOncePerHundredMilliseconds)
{
    // With 20 ms frames: a shot in frames 0, 5, 10, ... -- one in every five.
    script_hold_key(SDLK_SPACE, true);
    // Due at the current tick, which puts the first shot in frame 0.
    game.player.next_time = static_cast<int32_t>(get_ticks());
    std::vector<int> shot_frames;
    for (int n = 0; n < 21; n++) {
        int before = count_bullets(PLAYER_OWNER);
        frame();
        // A shot is noticed as a rise in the count across one frame. The table is emptied below
        // only after this comparison, so clearing it can't hide a shot.
        if (count_bullets(PLAYER_OWNER) > before)
            shot_frames.push_back(n);
        // The craft shoots upwards: keep the table from filling.
        if (count_bullets(PLAYER_OWNER) >= 3)
            spend_all_bullets();
    }
    EXPECT_EQ(shot_frames, (std::vector<int>{0, 5, 10, 15, 20}));
}

TEST_F(Craft, TheFireIntervalIsDueOnItsDeadlineAndNotBefore)
{
    // The interval runs from the tick read after the shot; a shot read one
    // millisecond late pushes the next one a whole frame back (six frames).
    script_hold_key(SDLK_SPACE, true);
    const uint32_t t = get_ticks();
    game.player.next_time = static_cast<int32_t>(t + 1);
    steer_craft(key_state(), none);
    // One millisecond before the deadline nothing is fired; the same call at the exact deadline,
    // after the advance, fires.
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 0);
    script_advance(1);
    steer_craft(key_state(), none);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 1);
    EXPECT_EQ(game.player.next_time, static_cast<int32_t>(t + 1 + FIRE_INTERVAL_MS));
}

TEST_F(Craft, TheFireIntervalSurvivesTheTickCounterWrapping)
{
    // Starts the clock 16 ms before the 32-bit counter wraps. A shot now sets the next deadline
    // 100 ms on, at tick 84 after the wrap, so comparing the plain unsigned values would take the
    // deadline for long past.
    script_reset(0xFFFFFFF0u);
    pad_reset();
    script_hold_key(SDLK_SPACE, true);
    game.player.next_time = static_cast<int32_t>(get_ticks());
    steer_craft(key_state(), none);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 1);
    // The tick is now 83, one short of the deadline at 84.
    script_advance(99);  // across the wrap, still inside the interval
    steer_craft(key_state(), none);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 1);
    script_advance(1);
    steer_craft(key_state(), none);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 2);
}

TEST_F(Craft, FireWithAllSixSlotsFlyingFiresNothingYetRestartsTheInterval)
{
    // Fills the table with bullets of owner 2, so a slot taken over by the player's shot would
    // show as a changed owner.
    for (int s = 0; s < 6; s++)
        place_bullet(s, 10 * s, 100, 0, 0, 2);
    // A copy of the whole state, taken once the table is full, to be compared after the shot.
    const GameState before = game;
    SDL_Event record = button_down(BUTTON_B);
    steer_craft(key_state(), record);
    for (int s = 0; s < 6; s++)
        EXPECT_EQ(game.bullets[s].owner, 2);
    EXPECT_EQ(game.player.next_time, static_cast<int32_t>(get_ticks() + FIRE_INTERVAL_MS));
    GameState expected = before;
    // The deadline is the one field allowed to differ; with it copied over, the comparison catches
    // a change anywhere else in the state.
    expected.player.next_time = game.player.next_time;
    EXPECT_TRUE(same_state(expected, game));
}

TEST_F(Craft, FireWithAllSixSlotsFlyingStillPlaysTheShotSound)
{
    ScratchDir scratch;
    if (read_file("data/sfx/blowback.wav").empty())
        GTEST_SKIP() << "data/sfx/blowback.wav not there yet";
    init_sound();
    for (int s = 0; s < 6; s++)
        place_bullet(s, 10 * s, 100, 0, 0, 2);
    script_hold_key(SDLK_SPACE, true);
    steer_craft(key_state(), none);
    // The sound is tied to firing being due and not to a free slot: it plays while the count below
    // stays 0.
    EXPECT_NE(channel_playing(CHANNEL_CRAFT_SHOT), 0);
    EXPECT_EQ(count_bullets(PLAYER_OWNER), 0);
    release_sounds();
}

TEST_F(Craft, ThrustSoundStartsInOneFrameAndIsCutInTheNext)
{
    ScratchDir scratch;
    if (read_file("data/sfx/thrust.wav").empty())
        GTEST_SKIP() << "data/sfx/thrust.wav not there yet";
    init_sound();
    // With nothing playing, a call without thrust starts nothing.
    thrust_sound(0);
    EXPECT_EQ(channel_playing(CHANNEL_THRUST), 0);
    thrust_sound(1);
    EXPECT_NE(channel_playing(CHANNEL_THRUST), 0);
    thrust_sound(0);  // released: a running sound plays on
    EXPECT_NE(channel_playing(CHANNEL_THRUST), 0);
    // Thrust while the sound runs cuts it and doesn't start it again in the same call; that takes
    // one more call. Under held thrust the sound is therefore alternately started and cut.
    thrust_sound(1);
    EXPECT_EQ(channel_playing(CHANNEL_THRUST), 0);
    thrust_sound(1);
    EXPECT_NE(channel_playing(CHANNEL_THRUST), 0);
    release_sounds();
}

TEST_F(Craft, TheCraftsExplosionSoundPlaysOnItsOwnChannel)
{
    ScratchDir scratch;
    if (read_file("data/sfx/explosion.wav").empty())
        GTEST_SKIP() << "data/sfx/explosion.wav not there yet";
    init_sound();
    destroy_craft();
    EXPECT_NE(channel_playing(CHANNEL_CRAFT_EXPLOSION), 0);
    // The alien explosions have their own channel, which the craft's explosion must leave alone.
    EXPECT_EQ(channel_playing(CHANNEL_ALIEN_EXPLOSION), 0);
    release_sounds();
}

TEST_F(Craft, TheExplosionShowsFiveFramesForTheirTimesAndThenResets)
{
    game.player.x = 50;
    game.player.y = 60;
    game.player.dx = 3;
    game.player.heading = 5;
    destroy_craft();
    const uint32_t hit = get_ticks();
    // The life is taken at the hit and not at the reset; the check after the reset finds the same
    // 2.
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.player.exploding, 1);
    EXPECT_EQ(game.player.explode_frames, 5);

    // One draw per 20 ms game frame; note which explosion frame each shows.
    std::vector<int> shown;
    uint32_t reset_at = 0;
    // Zero in reset_at means the reset has not come yet; the limit of 40 draws ends the loop if it
    // never does.
    for (int n = 0; n < 40 && reset_at == 0; n++) {
        clear_screen(0);
        // Drawing is what advances the explosion: draw_craft checks the deadline, steps the frame
        // and finally runs the reset.
        draw_craft(game.player.x, game.player.y, game.player.heading);
        // Looks for six colours though five frames are expected, so a sixth frame drawn by mistake
        // would end up in the list.
        for (int f = 0; f < 6; f++)
            if (screen_shows(51, 61, explosion_colour(f)))
                shown.push_back(f);
        if (game.player.exploding == 0)
            reset_at = get_ticks();
        script_advance(20);
    }
    // Frame 0 from the hit until 30 ms have passed (three draws, the last at
    // 40 ms), then frames 1 to 4 for 130 ms each, rounded up to whole frames:
    // seven draws each. The draw that shows frame 4 last runs the reset.
    std::vector<int> expected(3, 0);
    for (int f = 1; f <= 4; f++)
        expected.insert(expected.end(), 7, f);
    EXPECT_EQ(shown, expected);
    // Each deadline counts from the draw that changed the frame. The changes fall at 40, 180, 320
    // and 460 ms, and the last frame, due at 460 + 130 = 590, ends with the draw at 600.
    EXPECT_EQ(reset_at, hit + 600);
    EXPECT_EQ(game.player.x, 160);
    EXPECT_EQ(game.player.y, 120);
    EXPECT_EQ(game.player.dx, 0);
    EXPECT_EQ(game.player.heading, 0);
    EXPECT_EQ(game.player.explode_frames, 0);
    // The reset doesn't clear the frame number, which stays one past the last frame shown.
    EXPECT_EQ(game.player.frame, 5);
    EXPECT_EQ(game.lives, 2);
    // The last explosion frame's deadline becomes the fire interval: no shot
    // in the first 130 ms after the reset.
    EXPECT_EQ(game.player.next_time, static_cast<int32_t>(reset_at + CRAFT_FRAME_MS));

    // The next draw shows the craft, facing up.
    clear_screen(0);
    draw_craft(game.player.x, game.player.y, game.player.heading);
    EXPECT_TRUE(screen_shows(161, 121, craft_colour(0)));
}

TEST_F(Craft, ASecondHitWhileExplodingCostsNoLifeAndDoesNotRestart)
{
    destroy_craft();
    const Entity first = game.player;
    // 50 ms is past the first frame's 30 ms, so the next draw moves to frame 1 and sets a new
    // deadline for the second hit to leave alone.
    script_advance(50);
    clear_screen(0);
    draw_craft(game.player.x, game.player.y, game.player.heading);  // frame 0 -> 1
    ASSERT_EQ(game.player.frame, 1);
    const Entity advanced = game.player;
    destroy_craft();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.player.frame, advanced.frame);
    EXPECT_EQ(game.player.next_time, advanced.next_time);
    // The clock has advanced 50 ms since the first hit, so subtracting 50 gives the tick of that
    // hit.
    EXPECT_EQ(first.next_time, static_cast<int32_t>(get_ticks() - 50 + CRAFT_FIRST_FRAME_MS));
}

TEST_F(Craft, AnUnplacedCraftIsNotDrawnAndItsExplosionDoesNotAdvance)
{
    game.player.active = 0;
    game.player.exploding = 1;
    game.player.explode_frames = 5;
    game.player.frame = 2;
    // The deadline is long past, so the cleared active flag is all that can hold the frame at 2.
    game.player.next_time = static_cast<int32_t>(get_ticks() - 500);
    clear_screen(0);
    draw_craft(game.player.x, game.player.y, game.player.heading);
    EXPECT_EQ(game.player.frame, 2);
    EXPECT_FALSE(screen_shows(game.player.x + 1, game.player.y + 1, explosion_colour(2)));
}

TEST_F(Craft, TheCraftIsDrawnWithTheFrameOfTheHeadingPassedIn)
{
    clear_screen(0);
    // The craft's own heading is still 0 here, so the colour of 11 can come only from the
    // argument.
    draw_craft(30, 40, 11);
    EXPECT_TRUE(screen_shows(30, 40, craft_colour(11)));
    // The picture is 24 pixels square: drawn at (30, 40) it ends at (53, 63), and (54, 64) is
    // already outside.
    EXPECT_TRUE(screen_shows(53, 63, craft_colour(11)));
    EXPECT_FALSE(screen_shows(54, 64, craft_colour(11)));
}

TEST_F(Craft, ResetPutsTheCraftAtTheCentreAndSpawnsAFreshWave)
{
    Entity& p = game.player;
    // The fields start from zero and then get values that a reset must either replace or keep. As
    // p refers to game.player, the checks below read what the reset wrote.
    p = Entity{};
    p.x = 7;
    p.y = 8;
    p.dx = -3;
    p.dy = 2;
    p.heading = 9;
    p.exploding = 1;
    p.explode_frames = 5;
    p.frame = 4;
    p.next_time = 12345;
    // Every slot starts taken, so the reset has to free the ones above the new wave as well as
    // fill the first three.
    for (Entity& a : game.aliens)
        a.active = 1;
    game.level = 2;
    reset_craft();
    EXPECT_EQ(p.x, 160);
    EXPECT_EQ(p.y, 120);
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, 0);
    EXPECT_EQ(p.heading, 0);
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.exploding, 0);
    EXPECT_EQ(p.explode_frames, 0);
    // The explosion frame and the deadline are not part of the reset and keep their old values.
    EXPECT_EQ(p.frame, 4);
    EXPECT_EQ(p.next_time, 12345);
    // Level 2: slots 0 to 2 refilled, every other slot free.
    for (int a = 0; a < ALIEN_SLOTS; a++)
        EXPECT_EQ(game.aliens[a].active, a <= 2 ? 1 : 0) << a;
}

}  // namespace
