// test_game.cpp -- whole games on the virtual clock with scripted input:
// level flow, lives, the pause menu's Quit, the high-score check, replay
//
// Each game runs in a child process: the game loop only returns when the
// game ends, the child reports what it saw on stdout, and a time limit
// ends a child that would play on forever.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/hiscore.h"
#include "game/craft.h"
#include "game/game.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/input.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

// What the screen and the world showed at one present.
struct Seen {
    uint32_t at;
    int level, lives, score, items_left, level_complete;
    int heading, x, y, exploding;
    bool black;
    GameState state;
};

std::vector<Seen> seen;
void (*on_present)(SDL_Surface*) = nullptr;  // the test's own step, after noting
SDL_Surface* kept = nullptr;                 // a copy of a present a test chose

void note_present(SDL_Surface* s)
{
    const Entity& p = game.player;
    seen.push_back({script_now(), game.level, game.lives, game.score, game.items_left,
                    game.level_complete, p.heading, p.x, p.y, p.exploding, all_black(s), game});
    if (on_present)
        on_present(s);
}

void keep_copy(SDL_Surface* s)
{
    if (kept)
        SDL_FreeSurface(kept);
    kept = SDL_ConvertSurface(s, s->format, SDL_SWSURFACE);
}

// Runs body in a child after the common set-up, and gives back its stdout.
ChildResult play_in_child(void (*body)())
{
    return run_in_child([body] {
        seen.clear();
        script_on_present(note_present);
        script_set_time_limit(script_now() + 120000, 97);
        body();
    });
}

class GameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_world(1000);
        install_fixture_sprites();
        spend_all_bullets();
        // No score of these games earns a row, so no entry screen waits.
        for (HighScoreEntry& row : high_scores)
            row = HighScoreEntry{{'Z', 'Z', 'Z', 0}, 1000000};
        on_present = nullptr;
        ASSERT_FALSE(read_file("data/gfx/game.png").empty()) << "data/ is not complete";
    }

    ScratchDir scratch;
};

// ---- a level completed --------------------------------------------------

// Level 1 with Up and Space held: on the first present every item but
// item 8 (at (155, 74), straight above the start) is taken away, so the
// craft completes the level by flying up into it, with its shots flying.
void level_two_step(SDL_Surface* s)
{
    static Entity bullets_at_end[BULLET_SLOTS];
    static uint32_t level_end_at = 0;
    const Seen& now = seen.back();
    if (seen.size() == 1) {
        for (int i = 0; i < POWER_ITEM_SLOTS; i++)
            game.power_items[i].active = i == 8 ? 1 : 0;
        game.items_left = 1;
    }
    if (now.level == 1 && now.level_complete == 1) {
        if (level_end_at == 0) {
            level_end_at = now.at;
            std::memcpy(bullets_at_end, game.bullets.data(), sizeof bullets_at_end);
        }
        keep_copy(s);  // the last one is the level-complete picture
    }
    if (now.level != 2)
        return;
    int aliens = 0;
    for (int a = 0; a < ALIEN_SLOTS; a++)
        aliens += game.aliens[a].active == 1 ? (a < 3 ? 1 : 100) : 0;
    int carried = 0, moved = 0;
    for (int b = 0; b < BULLET_SLOTS; b++) {
        const Entity& was = bullets_at_end[b];
        const Entity& is = game.bullets[b];
        if (was.life < 0 || was.owner != -1)
            continue;
        carried++;
        moved += is.life >= 0 && is.x == was.x + was.dx && is.y == was.y + was.dy;
    }
    int opaque = 0;
    int mismatched = picture_mismatches(kept, "data/gfx/levelcomplete.png", 12, &opaque);
    std::printf("aliens=%d carried=%d moved=%d gap=%u items_left=%d item5=%d picture=%d/%d\n", aliens,
                carried, moved, now.at - level_end_at, game.items_left, game.power_items[5].active,
                mismatched, opaque);
    std::exit(0);
}

TEST_F(GameLoop, ALevelCompletedLeadsToLevelTwoWithThreeAliensAndShotsStillFlying)
{
    ChildResult r = play_in_child([] {
        script_hold_key(SDLK_UP, true);
        script_hold_key(SDLK_SPACE, true);
        on_present = level_two_step;
        run_game();
        std::printf("the game ended in level %d\n", game.level);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    int aliens = -1, carried = -1, moved = -1, items_left = -1, item5 = -1, mismatched = -1, opaque = -1;
    unsigned gap = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "aliens=%d carried=%d moved=%d gap=%u items_left=%d item5=%d picture=%d/%d",
                          &aliens, &carried, &moved, &gap, &items_left, &item5, &mismatched, &opaque),
              8)
        << r.out;
    EXPECT_EQ(aliens, 3);  // slots 0 to 2, nothing beyond
    EXPECT_GE(carried, 1);
    EXPECT_EQ(moved, carried);  // each went on one step in level 2's first frame
    // The picture fades in over 2 s and stays 1 s.
    EXPECT_GE(gap, 3000u);
    EXPECT_LT(gap, 3200u);
    // A fresh layout: at most the item under the centre taken in frame one.
    EXPECT_GE(items_left, 24);
    EXPECT_EQ(item5, 1);
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(mismatched, 0);
}

// ---- three deaths -------------------------------------------------------

// Up held: the craft flies straight up into the resting alien of slot 1 at
// (148, 20), three times, picking up the items on its way the first time.
TEST_F(GameLoop, ThreeDeathsEndTheGameWithTheGameOverPicture)
{
    ChildResult r = play_in_child([] {
        script_hold_key(SDLK_UP, true);
        on_present = keep_copy;
        run_game();
        // The presents after the one in which the last life went.
        size_t last_life = 0;
        while (last_life < seen.size() && seen[last_life].lives > 0)
            last_life++;
        int lives_seen[4] = {0, 0, 0, 0};
        bool never_up = true;
        for (size_t i = 0; i < seen.size(); i++) {
            if (seen[i].lives >= 0 && seen[i].lives <= 3)
                lives_seen[seen[i].lives]++;
            if (i > 0 && seen[i].lives > seen[i - 1].lives)
                never_up = false;
        }
        const bool fade_follows = last_life + 1 < seen.size() && seen[last_life + 1].black;
        int opaque = 0;
        int mismatched = picture_mismatches(kept, "data/gfx/gameover.png", 12, &opaque);
        std::printf("returned lives=%d level=%d score=%d exploding=%d frame=%d fade_follows=%d "
                    "never_up=%d frames=%d,%d,%d picture=%d/%d hold=%u\n",
                    game.lives, game.level, game.score, seen[last_life].exploding,
                    seen[last_life].state.player.frame, fade_follows, never_up, lives_seen[3],
                    lives_seen[2], lives_seen[1], mismatched, opaque, script_now() - seen.back().at);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    int lives = -1, level = -1, score = -1, exploding = -1, frame = -1, fade_follows = -1, never_up = -1;
    int f3 = 0, f2 = 0, f1 = 0, mismatched = -1, opaque = -1;
    unsigned hold = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(),
                          "returned lives=%d level=%d score=%d exploding=%d frame=%d fade_follows=%d "
                          "never_up=%d frames=%d,%d,%d picture=%d/%d hold=%u",
                          &lives, &level, &score, &exploding, &frame, &fade_follows, &never_up, &f3,
                          &f2, &f1, &mismatched, &opaque, &hold),
              13)
        << r.out;
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(score, 30);  // items 13, 8 and 2, straight above the centre
    // The frame of the last hit shows the first explosion frame; the next
    // present is already the fade's black start.
    EXPECT_EQ(exploding, 1);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(fade_follows, 1);
    EXPECT_EQ(never_up, 1);
    EXPECT_GT(f3, 0);
    EXPECT_GT(f2, 0);
    EXPECT_GT(f1, 0);
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(mismatched, 0);
    // The picture stays a second before the game returns.
    EXPECT_GE(hold, 1000u);
    EXPECT_LT(hold, 1100u);
}

// ---- Quit from the pause menu -------------------------------------------

// The entry screen starts with a black present; then presses finish the
// initials ("AAA") and leave the leaderboard.
void answer_entry_screen(SDL_Surface*)
{
    static bool answered = false;
    if (!answered && seen.back().black) {
        answered = true;
        script_button(script_now() + 50, BUTTON_START, true);
        script_button(script_now() + 300, BUTTON_START, true);
    }
}

void thrust_three_frames(SDL_Surface* s)
{
    if (seen.size() == 3)
        script_hold_key(SDLK_UP, false);
    answer_entry_screen(s);
}

TEST_F(GameLoop, QuitInThePauseMenuFinishesTheFrameWithoutInputAndRunsTheHighScoreCheck)
{
    // Row 9 can be beaten by any score: the check must run the entry screen.
    high_scores[9] = HighScoreEntry{{'L', 'O', 'W', 0}, -1};
    ChildResult r = play_in_child([] {
        const uint32_t start = script_now();
        // Right held all along: every input step turns the craft. Up for the
        // first three frames gives it a drift of (4, -4).
        script_hold_key(SDLK_RIGHT, true);
        script_hold_key(SDLK_UP, true);
        on_present = thrust_three_frames;
        // Pause with Start; in the menu Down, release, then B: Quit.
        script_button(start + 200, BUTTON_START, true);
        script_button(start + 400, BUTTON_DOWN, true);
        script_button(start + 410, BUTTON_DOWN, false);
        script_button(start + 600, BUTTON_B, true);
        run_game();
        // The quit frame: the last present before the entry screen's black one.
        size_t entry = 0;
        while (entry < seen.size() && !seen[entry].black)
            entry++;
        if (entry < 2 || entry == seen.size()) {
            std::printf("no entry screen\n");
            return;
        }
        const Seen& quit = seen[entry - 1];
        // The first present that did not turn: the pause began before it.
        size_t k = 1;
        while (k < entry && seen[k].heading != seen[k - 1].heading)
            k++;
        const Seen& before = seen[k - 1];
        std::printf("turned=%d dx=%d dy=%d moved=%d,%d score=%d row9=%s,%d\n",
                    quit.heading != before.heading, quit.state.player.dx, quit.state.player.dy,
                    quit.x - before.x, quit.y - before.y, game.score, high_scores[9].name,
                    high_scores[9].score);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    int turned = -1, dx = 0, dy = 0, mx = 0, my = 0, score = -1, row_score = -2;
    char name[8] = {};
    ASSERT_EQ(std::sscanf(r.out.c_str(), "turned=%d dx=%d dy=%d moved=%d,%d score=%d row9=%3[^,],%d",
                          &turned, &dx, &dy, &mx, &my, &score, name, &row_score),
              8)
        << r.out;
    EXPECT_EQ(turned, 0);  // no input step in the quit frame
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, -4);
    EXPECT_EQ(mx, dx);  // but the craft still moved
    EXPECT_EQ(my, dy);
    EXPECT_STREQ(name, "AAA");
    EXPECT_EQ(row_score, score);
    EXPECT_EQ(read_file(std::string(scratch.path()) + "/" + HIGH_SCORE_FILE).size(), 80u);
}

// ---- replay ---------------------------------------------------------------

// A game with varied input: thrust, fire, turns by key and by button.
void scripted_game()
{
    const uint32_t t = script_now();
    script_hold_key(SDLK_UP, true);
    script_key(t + 100, SDLK_SPACE, true);
    script_key(t + 700, SDLK_SPACE, false);
    script_key(t + 300, SDLK_RIGHT, true);
    script_key(t + 380, SDLK_RIGHT, false);
    script_button(t + 1500, BUTTON_LEFT, true);
    script_button(t + 1560, BUTTON_B, true);
    script_button(t + 2600, BUTTON_B, false);
    run_game();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&game);
    for (size_t i = 0; i < sizeof game; i++)
        std::printf("%02x", bytes[i]);
    std::printf("\npresents=%zu end=%u\n", seen.size(), script_now());
}

TEST_F(GameLoop, TheSameInputGivesTheSameFinalStateTwice)
{
    ChildResult first = play_in_child(scripted_game);
    ChildResult second = play_in_child(scripted_game);
    ASSERT_TRUE(first.exited);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_GT(first.out.size(), 2 * sizeof(GameState));
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
