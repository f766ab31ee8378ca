// test_pad_screens.cpp -- every screen played with a game controller in the
// standard layout: title, menus, the game and its pause menu, the initials
// entry and the leaderboard, each driven by scripted controller events
// through the pad translation, on the virtual clock
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frontend/entry.h"
#include "frontend/hiscore.h"
#include "frontend/leaderboard.h"
#include "frontend/menu.h"
#include "frontend/title.h"
#include "game/bullets.h"
#include "game/craft.h"
#include "game/game.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/pad.h"
#include "platform/sound.h"
#include "support/front_support.h"
#include "support/game_support.h"

namespace {

// The headless platform with joystick 0 presented as sdl12-compat presents
// a game controller.
void controller(uint32_t start_ms = 1000)
{
    start_headless(start_ms);
    script_pad(22, 7, 0);
}

// A standard button tapped: down at at_ms, up 40 ms later.
void tap(uint32_t at_ms, int standard_button)
{
    script_button(at_ms, standard_button, true);
    script_button(at_ms + 40, standard_button, false);
}

// The same for the hat and for the left stick's vertical axis.
void tap_hat(uint32_t at_ms, uint8_t direction)
{
    script_hat(at_ms, direction);
    script_hat(at_ms + 40, SDL_HAT_CENTERED);
}

void push_stick_y(uint32_t at_ms, int16_t value)
{
    script_axis(at_ms, STD_LEFT_Y, value);
    script_axis(at_ms + 40, STD_LEFT_Y, 0);
}

// Runs body in a child process and returns the number body returned, or
// -1000 - status when it ended another way (97: it was still waiting at
// its time limit).
int child_result(const std::function<int()>& body)
{
    ChildResult child = run_in_child([&body] { report_to_parent(body()); });
    if (!child.exited)
        return -2000;
    int result = 0;
    if (child.status != 0 || !read_report(child, &result))
        return -1000 - child.status;
    return result;
}

}  // namespace

// ---- main and pause menus -----------------------------------------------

TEST(PadScreens, MenusMoveWithTheDpadHatAndStickChooseWithAAndLeaveWithBack)
{
    struct Case {
        const char* what;
        void (*script)(uint32_t t);  // from t, before A at t + 600
        int result;
    } cases[] = {
        {"nothing", [](uint32_t) {}, 0},
        {"d-pad down", [](uint32_t t) { tap(t, STD_DPAD_DOWN); }, 1},
        {"d-pad up wraps", [](uint32_t t) { tap(t, STD_DPAD_UP); }, 1},
        {"d-pad down twice",
         [](uint32_t t) {
             tap(t, STD_DPAD_DOWN);
             tap(t + 200, STD_DPAD_DOWN);
         },
         0},
        {"hat down", [](uint32_t t) { tap_hat(t, SDL_HAT_DOWN); }, 1},
        {"hat up", [](uint32_t t) { tap_hat(t, SDL_HAT_UP); }, 1},
        {"stick down", [](uint32_t t) { push_stick_y(t, 30000); }, 1},
        {"stick up", [](uint32_t t) { push_stick_y(t, -30000); }, 1},
        {"stick inside its dead zone", [](uint32_t t) { push_stick_y(t, 12000); }, 0},
        {"Back leaves at once with the first item",
         [](uint32_t t) {
             tap(t, STD_DPAD_DOWN);
             script_button(t + 400, STD_BACK, true);
         },
         0},
        {"B, X, the shoulders and a trigger do not move it",
         [](uint32_t t) {
             for (int b : {STD_B, STD_X, STD_LEFT_SHOULDER, STD_RIGHT_SHOULDER})
                 tap(t + 100 * (b % 5), b);
             script_axis(t + 400, 4, 32767);
         },
         0},
    };
    for (int mode : {MENU_MAIN, MENU_PAUSE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode == MENU_MAIN ? "main menu, " : "pause menu, ") + c.what);
            controller();
            FrontData data;
            SDL_Surface* back = blank_frame(fixture::PAUSE_BACK);
            const uint32_t t0 = script_now();
            c.script(t0 + 2500);
            tap(t0 + 3100, STD_A);
            script_set_time_limit(t0 + 60000);
            EXPECT_EQ(run_menu(mode, mode == MENU_MAIN ? nullptr : back), c.result);
            EXPECT_LT(script_now(), t0 + 3300) << "A (or Back) chose at once";
            SDL_FreeSurface(back);
        }
    }
}

TEST(PadScreens, AHeldDpadDirectionMovesTheMenuEveryFrameUntilItsRelease)
{
    controller();
    FrontData data;
    const uint32_t t0 = script_now();
    script_button(t0 + 3000, STD_DPAD_DOWN, true);
    // Stick and trigger noise while it is held must not end the hold.
    for (uint32_t t = t0 + 3010; t < t0 + 3400; t += 30) {
        script_axis(t, STD_LEFT_X, static_cast<int16_t>(t % 60 ? 5000 : -5000));
        script_axis(t, 5, static_cast<int16_t>(t % 1000 * 30));
    }
    script_button(t0 + 3400, STD_DPAD_DOWN, false);
    script_quit(t0 + 4000);
    script_set_time_limit(t0 + 60000);
    watch_flips({{160, 160, 0, 0}});  // inside item 0, in both its looks
    run_menu(MENU_MAIN, nullptr);
    std::vector<int> first_highlighted;
    for (const Flipped& p : flipped())
        if (p.at_ms >= t0 + 3000 && p.at_ms < t0 + 3440)
            first_highlighted.push_back(close_colour(p.colours[0], fixture::ITEM0_ON));
    ASSERT_GE(first_highlighted.size(), 10u);
    // Down in every frame from the press to the release (two items: the
    // highlight alternates), ten moves in all; from the release on it stays.
    for (size_t i = 0; i < first_highlighted.size(); i++)
        EXPECT_EQ(first_highlighted[i], i < 10 ? static_cast<int>(i % 2) : 1) << "frame " << i;
}

// ---- the game's input step ----------------------------------------------

TEST(PadScreens, TheCraftAnswersEveryGameControl)
{
    struct Case {
        const char* what;
        void (*script)();  // at time 0 of the run
        int heading, thrusts, shots;
        bool braked;
    } cases[] = {
        {"d-pad right", [] { script_button(0, STD_DPAD_RIGHT, true); }, 4, 0, 0, false},
        {"d-pad left", [] { script_button(0, STD_DPAD_LEFT, true); }, 12, 0, 0, false},
        {"hat right", [] { script_hat(0, SDL_HAT_RIGHT); }, 4, 0, 0, false},
        {"stick left", [] { script_axis(0, STD_LEFT_X, -25000); }, 12, 0, 0, false},
        {"stick left inside the dead zone", [] { script_axis(0, STD_LEFT_X, -12000); }, 0, 0, 0, false},
        {"d-pad up thrusts", [] { script_button(0, STD_DPAD_UP, true); }, 0, 4, 0, false},
        {"stick up thrusts", [] { script_axis(0, STD_LEFT_Y, -32768); }, 0, 4, 0, false},
        {"A fires", [] { script_button(0, STD_A, true); }, 0, 0, 1, false},
        {"B brakes", [] { script_button(0, STD_B, true); }, 0, 0, 0, true},
        {"right shoulder brakes", [] { script_button(0, STD_RIGHT_SHOULDER, true); }, 0, 0, 0, true},
        {"d-pad down brakes", [] { script_button(0, STD_DPAD_DOWN, true); }, 0, 0, 0, true},
        {"X, Y and the left shoulder do nothing",
         [] {
             for (int b : {STD_X, STD_Y, STD_LEFT_SHOULDER})
                 script_button(0, b, true);
         },
         0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_world(0);
        script_pad(22, 7, 0);
        install_fixture_sprites();
        reset_craft();
        spend_all_bullets();
        game.player.dx = 3;  // drifting right, so that braking shows
        game.player.next_time = 0;
        c.script();
        SDL_Event record{};
        int thrusts = 0;
        for (int frame = 0; frame < 4; frame++) {  // the game's input step, as play_frame does it
            poll_into_record(record);
            thrusts += steer_craft(key_state(), record);
            script_advance(GAME_FRAME_MS);
        }
        EXPECT_EQ(game.player.heading, c.heading);
        EXPECT_EQ(thrusts, c.thrusts);
        EXPECT_EQ(count_bullets(PLAYER_OWNER), c.shots) << "one shot: the fire interval is 100 ms";
        EXPECT_EQ(game.player.dx == 0, c.braked) << "dx " << game.player.dx;
    }
}

// ---- a whole game with its pause menu -----------------------------------

namespace {
std::vector<int> headings;  // the craft's heading at every flip
void note_heading(SDL_Surface*) { headings.push_back(game.player.heading); }

// The headings of the first 25 flips (fewer when the game showed fewer).
struct FirstHeadings {
    std::array<int, 25> headings;
    size_t count;
};
}  // namespace

TEST(PadScreens, AGameSteeredByAHeldDpadAndQuitFromThePauseMenu)
{
    fresh_world(1000);
    script_pad(22, 7, 0);
    install_fixture_sprites();
    spend_all_bullets();
    for (HighScoreEntry& row : high_scores)  // no score earns a row
        row = HighScoreEntry{{'Z', 'Z', 'Z', 0}, 1000000};
    ScratchDir scratch;
    ChildResult r = run_in_child([] {
        headings.clear();
        script_on_flip(note_heading);
        const uint32_t t = script_now();  // the game's frames run at t, t + 20, ...
        script_set_time_limit(t + 60000, 97);
        script_button(t + 100, STD_DPAD_RIGHT, true);  // frames 5 .. 14 turn
        script_button(t + 300, STD_DPAD_RIGHT, false);
        script_button(t + 500, STD_START, true);  // frame 25 pauses
        script_button(t + 540, STD_START, false);
        tap_hat(t + 700, SDL_HAT_DOWN);       // Quit highlighted
        script_button(t + 900, STD_A, true);  // and chosen
        run_game();
        FirstHeadings report{};
        for (size_t i = 0; i < report.headings.size() && i < headings.size(); i++)
            report.headings[report.count++] = headings[i];
        report_to_parent(report);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << "the game did not end through the pause menu's Quit\n" << r.out << r.err;
    FirstHeadings got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out;
    EXPECT_EQ(std::vector<int>(got.headings.begin(), got.headings.begin() + got.count),
              (std::vector<int>{0, 0,  0,  0,  0,  1,  2,  3,  4,  5,  6,  7, 8,
                                9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
}

// ---- initials entry -----------------------------------------------------

TEST(PadScreens, InitialsWithTheDpadShouldersAndStart)
{
    struct Case {
        const char* what;
        void (*script)(uint32_t t);
        const char* name;
    } cases[] = {
        {"Start at once", [](uint32_t t) { tap(t, STD_START); }, "AAA"},
        {"d-pad up, right shoulder, hat down, Start",
         [](uint32_t t) {
             tap(t, STD_DPAD_UP);
             tap(t + 100, STD_RIGHT_SHOULDER);
             tap_hat(t + 200, SDL_HAT_DOWN);
             tap(t + 300, STD_START);
         },
         "B A"},
        {"left shoulder goes back a letter",
         [](uint32_t t) {
             tap(t, STD_RIGHT_SHOULDER);
             tap(t + 100, STD_LEFT_SHOULDER);
             push_stick_y(t + 200, -30000);  // the stick works as the d-pad
             tap(t + 300, STD_START);
         },
         "BAA"},
        {"B steps on like the right shoulder; past the third letter it finishes",
         [](uint32_t t) {
             for (int i = 0; i < 3; i++)
                 tap(t + 100 * i, STD_B);
         },
         "AAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller();
        FrontData data;
        high_scores = {};
        c.script(script_now() + 100);
        script_set_time_limit(script_now() + 10000);
        enter_high_score(50, 0);
        EXPECT_STREQ(high_scores[0].name, c.name);
    }
}

// ---- title and leaderboard -------------------------------------------

// The title's wait and the leaderboard's wait after an entry go on only
// with Start.
TEST(PadScreens, TheTitleAndTheLeaderboardGoOnWithStartOnly)
{
    struct Case {
        bool title;
        int standard_button;
        int result;  // -1097: still waiting at the time limit
    } cases[] = {
        {true, STD_START, 0},  {true, STD_A, -1097},  {true, STD_BACK, -1097},
        {false, STD_START, 0}, {false, STD_A, -1097}, {false, STD_BACK, -1097},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title ? "title, " : "leaderboard, ") + "standard button " +
                     std::to_string(c.standard_button));
        controller();
        FrontData data;
        const int result = child_result([&c] {
            const uint32_t t0 = script_now();
            script_set_time_limit(t0 + 20000, 97);
            tap(t0 + 3000, c.standard_button);  // the title waits from its hold on
            if (c.title) {
                free_fonts();  // the title loads its own
                std::atexit(release_sounds);
                return title_sequence();
            }
            return show_leaderboard(screen, high_scores, LEADERBOARD_WAIT);
        });
        EXPECT_EQ(result, c.result);
    }
}
