// test_leaderboard.cpp -- the leaderboard page and its waiting screen
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/hiscore.h"
#include "frontend/leaderboard.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "support/front_support.h"
#include "support/table_support.h"

namespace {

struct Line {
    int x, y;
    const char* text;
};

// The frame the leaderboard should show: the star field with these lines
// in the normal font.
SDL_Surface* expected_page(const std::vector<Line>& lines)
{
    SDL_Surface* page = blank_frame(fixture::STARFIELD);
    for (const Line& l : lines)
        blit_text(page, normal_font, l.text, l.x, l.y);
    return page;
}

// The default table with glyphs 8 pixels wide and high: an 11-character
// line starts at 116, a 10-character one at 120; rows 8 pixels apart.
const std::vector<Line> DEFAULT_PAGE = {
    {116, 5, "Leaderboard"}, {116, 25, "1. KXV 1000"}, {120, 33, "2. QEN 900"},  {120, 41, "3. YPV 800"},
    {120, 49, "4. GUZ 700"}, {120, 57, "5. WZK 600"},  {120, 65, "6. R Y 500"},  {120, 73, "7. QXF 400"},
    {120, 81, "8. N U 300"}, {120, 89, "9. C X 400"},  {116, 97, "10. ZOT 300"},
};

// Runs the wait mode in a child on the default table and tells how it
// ended: status 0 when it returned, 97 when it was still waiting after
// five seconds of virtual time.
int wait_mode_status(void (*script)(uint32_t now))
{
    start_headless();
    FrontData data;
    ChildResult child = run_in_child([script] {
        script(script_now());
        script_set_time_limit(script_now() + 5000, 97);
        show_leaderboard(screen, make_table(DEFAULT_ROWS), LEADERBOARD_WAIT);
    });
    EXPECT_TRUE(child.exited) << child.err;
    return child.status;
}

}  // namespace

TEST(Leaderboard, ShowModeDrawsOneFrameAndLeavesTheQueueAlone)
{
    start_headless();
    FrontData data;
    ASSERT_TRUE(real_font_loaded());
    script_button(0, BUTTON_START, true);
    script_quit(0);
    script_key(0, SDLK_SPACE, true);
    watch_flips({});

    EXPECT_EQ(show_leaderboard(screen, make_table(DEFAULT_ROWS), LEADERBOARD_SHOW), 0);

    EXPECT_EQ(flipped().size(), 1u);
    EXPECT_EQ(script_pending(), 3);
    SDL_Surface* expected = expected_page(DEFAULT_PAGE);
    EXPECT_EQ(differing_pixels(last_frame(), expected), 0);
    SDL_FreeSurface(expected);
}

TEST(Leaderboard, WaitModeAddsTheFooterAndShowsTheSameRows)
{
    start_headless();
    FrontData data;
    ASSERT_TRUE(real_font_loaded());
    script_button(script_now() + 500, BUTTON_START, true);
    script_set_time_limit(script_now() + 5000);
    watch_flips({{120, 25, 0, 0}});

    show_leaderboard(screen, make_table(DEFAULT_ROWS), LEADERBOARD_WAIT);

    // Redrawn pass after pass until the press, about one per 16 ms.
    EXPECT_GT(flipped().size(), 20u);
    std::vector<Line> lines = DEFAULT_PAGE;
    lines.push_back({124, 232, "-Start-"});
    SDL_Surface* expected = expected_page(lines);
    EXPECT_EQ(differing_pixels(last_frame(), expected), 0);
    SDL_FreeSurface(expected);
}

TEST(Leaderboard, AnAllZeroTableShowsNumbersEmptyNamesAndZero)
{
    start_headless();
    FrontData data;
    ASSERT_TRUE(real_font_loaded());
    watch_flips({});
    HighScoreTable zero{};
    show_leaderboard(screen, zero, LEADERBOARD_SHOW);
    // "1.  0" is five characters, "10.  0" six.
    std::vector<Line> lines = {{116, 5, "Leaderboard"}};
    for (int i = 1; i <= 9; i++) {
        static char texts[9][8];
        std::snprintf(texts[i - 1], sizeof texts[i - 1], "%d.  0", i);
        lines.push_back({140, 25 + (i - 1) * 8, texts[i - 1]});
    }
    lines.push_back({136, 97, "10.  0"});
    SDL_Surface* expected = expected_page(lines);
    EXPECT_EQ(differing_pixels(last_frame(), expected), 0);
    SDL_FreeSurface(expected);
}

TEST(Leaderboard, ANameWithoutAZeroByteShowsOnlyItsFourBytes)
{
    start_headless();
    FrontData data;
    ASSERT_TRUE(real_font_loaded());
    HighScoreTable t = make_table(DEFAULT_ROWS);
    std::memcpy(t[0].name, "WXYZ", 4);
    t[0].score = 0x45;  // 69, whose low byte is 'E': a runaway read would show it
    watch_flips({});
    show_leaderboard(screen, t, LEADERBOARD_SHOW);
    std::vector<Line> lines = DEFAULT_PAGE;
    lines[1] = {120, 25, "1. WXYZ 69"};
    SDL_Surface* expected = expected_page(lines);
    EXPECT_EQ(differing_pixels(last_frame(), expected), 0);
    SDL_FreeSurface(expected);
}

TEST(Leaderboard, WaitModeEndsOnButtonEightAQuitOrSpace)
{
    EXPECT_EQ(wait_mode_status([](uint32_t now) { script_button(now + 300, BUTTON_START, true); }), 0);
    EXPECT_EQ(wait_mode_status([](uint32_t now) { script_quit(now + 300); }), 0);
    EXPECT_EQ(wait_mode_status([](uint32_t now) { script_key(now + 300, SDLK_SPACE, true); }), 0);
    // A press among other events in one drain.
    EXPECT_EQ(wait_mode_status([](uint32_t now) {
                  script_key(now + 300, SDLK_a, true);
                  script_button(now + 300, BUTTON_START, true);
                  script_button(now + 300, BUTTON_B, true);
              }),
              0);
}

TEST(Leaderboard, WaitModeIgnoresOtherKeysButtonsAndReleases)
{
    EXPECT_EQ(wait_mode_status([](uint32_t now) {
                  for (SDLKey k : {SDLK_ESCAPE, SDLK_RETURN, SDLK_UP, SDLK_a})
                      script_key(now + 300, k, true);
                  for (int b : {BUTTON_UP, BUTTON_SELECT, BUTTON_B})
                      script_button(now + 400, b, true);
                  script_button(now + 500, BUTTON_START, false);
                  // Only a Space key-down counts, not a Space held.
                  script_hold_key(SDLK_SPACE, true);
              }),
              97);
}
