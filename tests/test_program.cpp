// test_program.cpp -- the whole program on the virtual clock: title, menu,
// a game, the initials, the leaderboard, the menu again and Quit
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/hiscore.h"
#include "game/world.h"
#include "platform/controls.h"
#include "program.h"
#include "platform/pad.h"
#include "support/headless.h"

namespace {

// The scripted player, driven from the flips: it learns from the world
// when the game has been lost and plans the rest from there.
uint32_t lost_at = 0;
int32_t final_score = -1;

void player(SDL_Surface*)
{
    // Once an alien is down, stop firing and let the next ones through.
    static bool scored = false;
    if (!scored && game.score > 0) {
        scored = true;
        script_key(script_now(), SDLK_SPACE, false);
        script_key(script_now(), SDLK_RIGHT, false);
    }
    if (lost_at != 0 || game.lives > 0)
        return;
    lost_at = script_now();
    final_score = game.score;
    std::printf("lost at %u with %d\n", lost_at, static_cast<int>(final_score));
    std::fflush(stdout);
    // After the three seconds of the game-over picture, the initials "BC"
    // with the third letter left at A: Up, Right, Up, Up, Right, Right (past
    // the third letter finishes). Nothing polls before the entry screen
    // opens, so the presses wait for it.
    const uint32_t entry = lost_at + 3600;
    for (SDLKey k : {SDLK_UP, SDLK_RIGHT, SDLK_UP, SDLK_UP, SDLK_RIGHT, SDLK_RIGHT}) {
        script_key(entry, k, true);
        script_key(entry, k, false);
    }
    // Leave the leaderboard; then, in the main menu again, Down to Quit
    // and Space.
    script_button(lost_at + 5000, BUTTON_START, true);
    script_button(lost_at + 5040, BUTTON_START, false);
    script_button(lost_at + 9000, BUTTON_DOWN, true);
    script_button(lost_at + 9040, BUTTON_DOWN, false);
    script_key(lost_at + 9500, SDLK_SPACE, true);
}

}  // namespace

TEST(Program, FromTheTitleThroughAGameAndTheInitialsToQuit)
{
    ScratchDir dir;
    // A table whose last rows a short game can beat: 9000 down to 2000,
    // then 5 and 0.
    HighScoreTable table{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::snprintf(table[i].name, sizeof table[i].name, "R%02d", i);
        table[i].score = i < 8 ? 9000 - 1000 * i : 5 * (9 - i);
    }
    ASSERT_TRUE(write_high_scores(table));

    ChildResult child = run_in_child([] {
        script_reset(0);
        pad_reset();
        script_set_time_limit(300000, 97);
        // The title: a start press during the intro ends its first pass.
        script_button(100, BUTTON_START, true);
        script_button(150, BUTTON_START, false);
        // The menu, faded in by about 10 s: Space chooses Play.
        script_key(11000, SDLK_SPACE, true);
        script_key(11100, SDLK_SPACE, false);
        // The game: spin and fire.
        script_key(11500, SDLK_SPACE, true);
        script_key(11500, SDLK_RIGHT, true);
        script_on_flip(player);
        int status = run_program();
        std::printf("returned %d at %u\n", status, script_now());
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << child.err;

    // Title (loading), a game lost, the initials, the menu again, Quit.
    // Read as text, not as a report: what is checked is the order of the
    // lines on stdout, the backend's SetVideoMode and the loading trace
    // among the test's own.
    const std::string& out = child.out;
    size_t video = out.find("SetVideoMode\n");
    size_t loaded = out.find("Finish: load_high_scores\n");
    size_t lost = out.find("lost at ");
    size_t returned = out.find("returned 0 at ");
    ASSERT_NE(video, std::string::npos) << out;
    ASSERT_NE(lost, std::string::npos) << out;
    ASSERT_NE(returned, std::string::npos) << out;
    EXPECT_LT(video, loaded);
    EXPECT_LT(loaded, lost);
    EXPECT_LT(lost, returned);

    unsigned lost_ms = 0;
    int score = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + lost, "lost at %u with %d", &lost_ms, &score), 2);
    ASSERT_GT(score, 0) << "the scripted player downs an alien first";

    // The new row sits above the first row it beats; the rows below moved
    // down one and the last fell off.
    HighScoreTable expected{};
    int row = 0;
    while (row < HIGH_SCORE_ROWS && table[row].score >= score)
        row++;
    ASSERT_LT(row, HIGH_SCORE_ROWS);
    for (int i = 0; i < HIGH_SCORE_ROWS; i++)
        expected[i] = i < row    ? table[i]
                      : i == row ? HighScoreEntry{{'B', 'C', 'A', 0}, score}
                                 : table[i - 1];
    HighScoreTable saved{};
    ASSERT_TRUE(read_high_scores(saved));
    EXPECT_EQ(std::memcmp(saved.data(), expected.data(), sizeof saved), 0);
    EXPECT_STREQ(saved[row].name, "BCA");
    EXPECT_EQ(saved[row].score, score);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE).size(), 80u);
}
