// test_soak.cpp -- sixty levels of the real game loop on the virtual clock
//
// The autopilot of brax-replay flies run_game through sixty levels,
// collecting every item and firing all the while; it ignores the aliens,
// so the craft is lost now and then, and the harness tops the lives up
// after each loss. Under the sanitizer build (make test) this puts every
// frame's updates, collisions and drawing, the level pictures, waves of
// up to ten aliens and the end of a long game with its initials entry
// under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "autopilot.h"
#include "frontend/hiscore.h"
#include "game/game.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/sound.h"
#include "program.h"
#include "support/headless.h"

namespace {

constexpr int LEVELS = 60;
constexpr int START_LIVES = 3;

struct Soak {
    int losses = 0;
    int frames = 0;
    bool ending = false;
    std::array<int, LEVELS + 2> most_aliens{};  // by level: most alive at once
};
Soak soak;

void hold(const PilotKeys& k)
{
    script_hold_key(SDLK_LEFT, k.left);
    script_hold_key(SDLK_RIGHT, k.right);
    script_hold_key(SDLK_UP, k.thrust);
    script_hold_key(SDLK_DOWN, k.brake);
    script_hold_key(SDLK_SPACE, k.fire);
}

// Runs at every flip, before the game looks at its lives.
void pilot(SDL_Surface*)
{
    soak.frames++;
    if (soak.ending)
        return;
    if (game.level > LEVELS) {
        // Sixty levels done: the last life goes, then the initials entry
        // (Space: "AAA") and the leaderboard (Start) after the game-over
        // picture.
        soak.ending = true;
        hold(PilotKeys{});
        game.lives = 0;
        script_key(script_now() + 3500, SDLK_SPACE, true);
        script_key(script_now() + 3540, SDLK_SPACE, false);
        script_button(script_now() + 5000, BUTTON_START, true);
        script_button(script_now() + 5040, BUTTON_START, false);
        return;
    }
    if (game.lives < START_LIVES) {
        soak.losses++;
        game.lives = START_LIVES;
    }
    const int alive = static_cast<int>(
        std::count_if(game.aliens.begin(), game.aliens.end(), [](const Entity& a) { return a.active == 1; }));
    int& most = soak.most_aliens[static_cast<size_t>(std::clamp(game.level, 0, LEVELS + 1))];
    most = std::max(most, alive);
    hold(pilot_keys(game, PilotAim::Items, true));
}

}  // namespace

TEST(Soak, SixtyLevelsWithLossesEndInTheTable)
{
    start_headless(0);
    ScratchDir dir;
    load_fonts();
    load_sprite_images();
    init_sound();
    load_high_scores();
    game = initial_game_state();
    // A hang ends the test program instead of the test run.
    script_set_time_limit(60u * 60u * 1000u, 97);
    script_on_flip(pilot);

    run_game();

    script_on_flip(nullptr);
    script_set_time_limit(0);
    EXPECT_EQ(game.level, LEVELS + 1);
    EXPECT_EQ(game.lives, 0);
    EXPECT_GT(soak.losses, 0) << "the soak is meant to lose the craft now and then";
    // Each level's wave is level + 1 aliens, never more than the ten slots.
    for (int level = 1; level <= LEVELS; level++)
        EXPECT_EQ(soak.most_aliens[static_cast<size_t>(level)], std::min(level + 1, ALIEN_SLOTS))
            << "level " << level;
    // The score of sixty levels tops the table, saved with the initials.
    EXPECT_GE(game.score, LEVELS * 250);
    HighScoreTable saved{};
    ASSERT_TRUE(read_high_scores(saved));
    EXPECT_STREQ(saved[0].name, "AAA");
    EXPECT_EQ(saved[0].score, game.score);
    RecordProperty("frames", soak.frames);
    RecordProperty("losses", soak.losses);
    RecordProperty("virtual_ms", static_cast<int>(script_now()));
    std::printf("soak: %d frames, %d craft lost, %u virtual ms\n", soak.frames, soak.losses, script_now());
    release_resources();
}
