// test_game.cpp -- whole games on the virtual clock with scripted input:
// level flow, lives, the pause menu's Quit, the high-score check, replay
//
// Each game runs in a child process: the game loop only returns when the
// game ends, the child reports what it saw as a struct (report_to_parent),
// and a time limit ends a child that would play on forever.
#include <gtest/gtest.h>

#include <SDL/SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/hiscore.h"
#include "game/bullets.h"
#include "game/craft.h"
#include "game/game.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/sound.h"
#include "support/game_support.h"
#include "support/headless.h"

namespace {

// What the screen and the world showed at one flip.
struct Seen {
    uint32_t at;
    int level, lives, score, items_left, level_complete;
    int heading, x, y, exploding;
    bool black;
    GameState state;
    bool menu;    // a pause-menu frame (noted while watch_menu is set)
    bool thrust;  // the thrust channel played
};

std::vector<Seen> seen;
bool watch_menu = false;
void (*on_flip)(SDL_Surface*) = nullptr;  // the test's own step, after noting
SDL_Surface* kept = nullptr;              // a copy of a flip a test chose

// The pause menu shows Resume highlighted at the top of its two items,
// centred at y = 150.
constexpr const char* RESUME_PICTURE = "data/gfx/men_resume_sel.png";

bool pause_menu_shown(SDL_Surface* s)
{
    static int x = -1;
    if (x < 0) {
        SDL_Surface* picture = IMG_Load(RESUME_PICTURE);
        x = picture ? (s->w - picture->w) / 2 : 0;
        SDL_FreeSurface(picture);
    }
    int opaque = 0;
    return picture_mismatches(s, RESUME_PICTURE, 12, &opaque, x, 150) == 0 && opaque > 0;
}

void note_flip(SDL_Surface* s)
{
    const Entity& p = game.player;
    seen.push_back({script_now(), game.level, game.lives, game.score, game.items_left, game.level_complete,
                    p.heading, p.x, p.y, p.exploding, all_black(s), game, watch_menu && pause_menu_shown(s),
                    channel_playing(CHANNEL_THRUST) != 0});
    if (on_flip)
        on_flip(s);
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
        watch_menu = false;
        script_on_flip(note_flip);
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
        on_flip = nullptr;
        ASSERT_FALSE(read_file("data/gfx/game.png").empty()) << "data/ is not complete";
    }

    ScratchDir scratch;
};

// ---- a level completed --------------------------------------------------

// What the child saw of level 1's end and level 2's first frame.
struct LevelTwo {
    bool level_one_completed;
    uint32_t level_one_completed_at;
    bool level_two_started;
    int aliens;          // 1 for each of slots 0 to 2 active, 100 for each beyond
    int carried, moved;  // the craft's shots flying at level 1's end; those moved on one step
    uint32_t gap;        // ms from level 1's end to level 2's first flip
    int items_left, item5;
    int mismatched, opaque;  // the last level-complete flip against its picture
};

LevelTwo level_two_report;

// Level 1 with Up and Space held: on the first flip every item but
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
            level_two_report.level_one_completed = true;
            level_two_report.level_one_completed_at = now.at;
            report_to_parent(level_two_report);
        }
        keep_copy(s);  // the last one is the level-complete picture
    }
    if (now.level != 2)
        return;
    LevelTwo& report = level_two_report;
    report.level_two_started = true;
    for (int a = 0; a < ALIEN_SLOTS; a++)
        report.aliens += game.aliens[a].active == 1 ? (a < 3 ? 1 : 100) : 0;
    for (int b = 0; b < BULLET_SLOTS; b++) {
        const Entity& was = bullets_at_end[b];
        const Entity& is = game.bullets[b];
        if (was.life < 0 || was.owner != -1)
            continue;
        report.carried++;
        report.moved += is.life >= 0 && is.x == was.x + was.dx && is.y == was.y + was.dy;
    }
    report.mismatched = picture_mismatches(kept, "data/gfx/levelcomplete.png", 12, &report.opaque);
    report.gap = now.at - level_end_at;
    report.items_left = game.items_left;
    report.item5 = game.power_items[5].active;
    report_to_parent(report);
    std::exit(0);
}

TEST_F(GameLoop, ALevelCompletedLeadsToLevelTwoWithThreeAliensAndShotsStillFlying)
{
    ChildResult r = play_in_child([] {
        script_hold_key(SDLK_UP, true);
        script_hold_key(SDLK_SPACE, true);
        on_flip = level_two_step;
        run_game();
        std::printf("the game ended in level %d\n", game.level);
    });
    // What went wrong first: the level never ended, or the next never began
    // (however the run was ended then, by the game or by the time limits).
    LevelTwo got{};
    ASSERT_TRUE(read_report(r, &got) && got.level_one_completed) << "level 1 was never completed\n"
                                                                 << r.out << r.err;
    ASSERT_TRUE(got.level_two_started)
        << "level 2 never started: level 1 was completed at " << got.level_one_completed_at
        << " and its picture shown, but no frame of level 2 followed\n"
        << r.out << r.err;
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(got.aliens, 3);  // slots 0 to 2, nothing beyond
    EXPECT_GE(got.carried, 1);
    EXPECT_EQ(got.moved, got.carried);  // each went on one step in level 2's first frame
    // The picture fades in over 2 s and stays 1 s.
    EXPECT_GE(got.gap, 3000u);
    EXPECT_LT(got.gap, 3200u);
    // A fresh layout: at most the item under the centre taken in frame one.
    EXPECT_GE(got.items_left, 24);
    EXPECT_EQ(got.item5, 1);
    EXPECT_GT(got.opaque, 0);
    EXPECT_EQ(got.mismatched, 0);
}

// ---- three deaths -------------------------------------------------------

// Up held: the craft flies straight up into the resting alien of slot 1 at
// (148, 20), three times, picking up the items on its way the first time.
// What the child saw of the game that three deaths ended.
struct ThreeDeaths {
    int lives, level, score;  // when run_game returned
    int exploding, frame;     // the flip in which the last life went
    bool fade_follows;        // the flip after it is the fade's black start
    bool never_up;            // the lives never went up
    int frames[4];            // the flips that showed 0 to 3 lives
    int mismatched, opaque;   // the kept flip against the game-over picture
    uint32_t hold;            // ms from the last flip to the return
};

TEST_F(GameLoop, ThreeDeathsEndTheGameWithTheGameOverPicture)
{
    ChildResult r = play_in_child([] {
        script_hold_key(SDLK_UP, true);
        on_flip = keep_copy;
        run_game();
        // The flips after the one in which the last life went.
        size_t last_life = 0;
        while (last_life < seen.size() && seen[last_life].lives > 0)
            last_life++;
        ThreeDeaths report{};
        report.never_up = true;
        for (size_t i = 0; i < seen.size(); i++) {
            if (seen[i].lives >= 0 && seen[i].lives <= 3)
                report.frames[seen[i].lives]++;
            if (i > 0 && seen[i].lives > seen[i - 1].lives)
                report.never_up = false;
        }
        report.lives = game.lives;
        report.level = game.level;
        report.score = game.score;
        report.exploding = seen[last_life].exploding;
        report.frame = seen[last_life].state.player.frame;
        report.fade_follows = last_life + 1 < seen.size() && seen[last_life + 1].black;
        report.mismatched = picture_mismatches(kept, "data/gfx/gameover.png", 12, &report.opaque);
        report.hold = script_now() - seen.back().at;
        report_to_parent(report);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ThreeDeaths got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out << r.err;
    EXPECT_EQ(got.lives, 0);
    EXPECT_EQ(got.level, 1);
    EXPECT_EQ(got.score, 30);  // items 13, 8 and 2, straight above the centre
    // The frame of the last hit shows the first explosion frame; the next
    // flip is already the fade's black start.
    EXPECT_EQ(got.exploding, 1);
    EXPECT_EQ(got.frame, 0);
    EXPECT_TRUE(got.fade_follows);
    EXPECT_TRUE(got.never_up);
    EXPECT_GT(got.frames[3], 0);
    EXPECT_GT(got.frames[2], 0);
    EXPECT_GT(got.frames[1], 0);
    EXPECT_GT(got.opaque, 0);
    EXPECT_EQ(got.mismatched, 0);
    // The picture stays a second before the game returns.
    EXPECT_GE(got.hold, 1000u);
    EXPECT_LT(got.hold, 1100u);
}

// ---- Quit from the pause menu -------------------------------------------

// The entry screen starts with a black flip; then presses finish the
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

// What the child saw of the frame in which Quit was chosen.
struct QuitFrame {
    bool turned;           // the heading changed in the quit frame
    int dx, dy;            // the craft's drift then
    int moved_x, moved_y;  // how far it moved in that frame
    int score;             // the game's score at the end
    char row9_name[4];     // row 9 of the table after the entry screen
    int32_t row9_score;
};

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
        on_flip = thrust_three_frames;
        // Pause with Start; in the menu Down, release, then B: Quit.
        script_button(start + 200, BUTTON_START, true);
        script_button(start + 400, BUTTON_DOWN, true);
        script_button(start + 410, BUTTON_DOWN, false);
        script_button(start + 600, BUTTON_B, true);
        run_game();
        // The quit frame: the last flip before the entry screen's black one.
        size_t entry = 0;
        while (entry < seen.size() && !seen[entry].black)
            entry++;
        if (entry < 2 || entry == seen.size()) {
            std::printf("no entry screen\n");
            return;
        }
        const Seen& quit = seen[entry - 1];
        // The first flip that did not turn: the pause began before it.
        size_t k = 1;
        while (k < entry && seen[k].heading != seen[k - 1].heading)
            k++;
        const Seen& before = seen[k - 1];
        QuitFrame report{};
        report.turned = quit.heading != before.heading;
        report.dx = quit.state.player.dx;
        report.dy = quit.state.player.dy;
        report.moved_x = quit.x - before.x;
        report.moved_y = quit.y - before.y;
        report.score = game.score;
        std::memcpy(report.row9_name, high_scores[9].name, sizeof report.row9_name);
        report.row9_score = high_scores[9].score;
        report_to_parent(report);
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    QuitFrame got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out;
    EXPECT_FALSE(got.turned);  // no input step in the quit frame
    EXPECT_EQ(got.dx, 4);
    EXPECT_EQ(got.dy, -4);
    EXPECT_EQ(got.moved_x, got.dx);  // but the craft still moved
    EXPECT_EQ(got.moved_y, got.dy);
    EXPECT_EQ(std::string(got.row9_name, strnlen(got.row9_name, sizeof got.row9_name)), "AAA");
    EXPECT_EQ(got.row9_score, got.score);
    EXPECT_EQ(read_file(std::string(scratch.path()) + "/" + HIGH_SCORE_FILE).size(), 80u);
}

// ---- the pause menu during play ------------------------------------------

// Flips strictly between two moments that are game frames, not frames
// of the pause menu.
int game_frames_between(uint32_t from, uint32_t to)
{
    int frames = 0;
    for (const Seen& s : seen)
        frames += s.at > from && s.at < to && !s.menu;
    return frames;
}

// Up held: the craft flies into the resting alien of slot 1. In the frame
// it is hit, Up is let go and Start pressed three frames later, with the
// explosion's next frame not due yet; Resume comes five seconds later.
// The flips after Resume a report holds, far more than the explosion lasts.
constexpr int MAX_FRAMES_AFTER_RESUME = 256;

// The explosion around the pause, as the child saw it.
struct PausedExplosion {
    bool paused;                          // a pause menu was seen, and two flips after it
    int menu_exploding;                   // the first menu frame's explosion flag
    int before_exploding, before_frame;   // the flip before the menu
    int first_exploding, first_frame;     // the first flip after Resume
    int second_frame;                     // and the one after it
    uint32_t gap;                         // ms from the last menu flip to the first after
    int frames[MAX_FRAMES_AFTER_RESUME];  // from the first flip after Resume on: the explosion frame, -1 once
                                          // reset
    int frame_count;
    int lives, x, y;  // once the craft is back
};

void pause_in_explosion_step(SDL_Surface*)
{
    static uint32_t hit_at = 0;
    static uint32_t resume_at = 0;
    const Seen& now = seen.back();
    if (hit_at == 0 && now.exploding == 1 && !now.menu) {
        hit_at = now.at;
        script_hold_key(SDLK_UP, false);
        resume_at = hit_at + 60 + 5000;
        script_button(hit_at + 60, BUTTON_START, true);
        script_button(resume_at, BUTTON_B, true);
        script_button(resume_at + 10, BUTTON_B, false);
    }
    if (resume_at == 0 || now.at < resume_at || now.menu || now.exploding == 1)
        return;
    // The craft is back: report the explosion frames around the pause.
    size_t first_menu = 0;
    while (first_menu < seen.size() && !seen[first_menu].menu)
        first_menu++;
    size_t after = first_menu;
    while (after < seen.size() && seen[after].menu)
        after++;
    PausedExplosion report{};
    if (first_menu == 0 || after + 1 >= seen.size()) {
        report_to_parent(report);
        std::exit(0);
    }
    const Seen& before = seen[first_menu - 1];
    report.paused = true;
    report.menu_exploding = seen[first_menu].exploding;
    report.before_exploding = before.exploding;
    report.before_frame = before.state.player.frame;
    report.first_exploding = seen[after].exploding;
    report.first_frame = seen[after].state.player.frame;
    report.second_frame = seen[after + 1].state.player.frame;
    report.gap = seen[after].at - seen[after - 1].at;
    for (size_t i = after; i < seen.size() && report.frame_count < MAX_FRAMES_AFTER_RESUME; i++)
        report.frames[report.frame_count++] = seen[i].exploding ? seen[i].state.player.frame : -1;
    report.lives = now.lives;
    report.x = now.x;
    report.y = now.y;
    report_to_parent(report);
    std::exit(0);
}

TEST_F(GameLoop, ThePauseMenuOpensDuringTheExplosionWhichGoesOnAfterResume)
{
    ChildResult r = play_in_child([] {
        watch_menu = true;
        script_hold_key(SDLK_UP, true);
        on_flip = pause_in_explosion_step;
        run_game();
        std::printf("the game ended\n");
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    PausedExplosion got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out;
    ASSERT_TRUE(got.paused) << "no pause seen";
    EXPECT_EQ(got.menu_exploding, 1);
    EXPECT_EQ(got.before_exploding, 1);
    EXPECT_EQ(got.before_frame, 1);
    // The next explosion frame fell due during the pause: the first frame
    // after Resume shows it at once, not delayed, and only one.
    EXPECT_EQ(got.first_exploding, 1);
    EXPECT_EQ(got.first_frame, 2);
    EXPECT_EQ(got.second_frame, 2);
    EXPECT_LE(got.gap, 40u);
    // Then the explosion runs on, one frame at a time, to the reset.
    const std::vector<int> frames(got.frames, got.frames + got.frame_count);
    ASSERT_GE(frames.size(), 2u);
    ASSERT_LT(frames.size(), static_cast<size_t>(MAX_FRAMES_AFTER_RESUME))
        << "more flips after Resume than the report holds";
    EXPECT_EQ(frames.back(), -1);
    for (size_t i = 1; i + 1 < frames.size(); i++)
        EXPECT_TRUE(frames[i] == frames[i - 1] || frames[i] == frames[i - 1] + 1) << "flip " << i;
    EXPECT_EQ(frames[frames.size() - 2], CRAFT_EXPLOSION_FRAMES - 1);
    EXPECT_EQ(got.lives, 2);
    EXPECT_EQ(got.x, 160);
    EXPECT_EQ(got.y, 120);
}

// Start opens the pause menu at `start` + 200 and B resumes at + 400; with
// `release`, B is let go at once, a newer event for the game's record. A
// second Resume (B pressed and let go) comes at + 1000.
struct Reopen {
    bool release;
    int min_frames, max_frames;  // game frames between the first Resume and + 1000
};

Reopen reopen_case;
uint32_t reopen_start = 0;

// Game frames between the first Resume and + 1000, and from + 1000 to + 1300.
struct Reopened {
    int frames, after;
};

void report_reopen(SDL_Surface*)
{
    if (seen.back().at < reopen_start + 1300)
        return;
    report_to_parent(Reopened{game_frames_between(reopen_start + 400, reopen_start + 1000),
                              game_frames_between(reopen_start + 1000, reopen_start + 1300)});
    std::exit(0);
}

TEST_F(GameLoop, AfterResumeTheRecordStillHoldsStartAndReopensThePauseMenu)
{
    const Reopen cases[] = {
        {true, 25, 30},  // a newer event: play goes on, one frame per 20 ms
        {false, 1, 1},   // only the rest of the pausing frame, then the menu again
    };
    for (const Reopen& c : cases) {
        SCOPED_TRACE(c.release ? "B let go" : "no event after Resume");
        reopen_case = c;
        ChildResult r = play_in_child([] {
            watch_menu = true;
            reopen_start = script_now();
            script_button(reopen_start + 200, BUTTON_START, true);
            script_button(reopen_start + 400, BUTTON_B, true);
            if (reopen_case.release)
                script_button(reopen_start + 410, BUTTON_B, false);
            script_button(reopen_start + 1000, BUTTON_B, true);
            script_button(reopen_start + 1010, BUTTON_B, false);
            on_flip = report_reopen;
            run_game();
            std::printf("the game ended\n");
        });
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        Reopened got{};
        ASSERT_TRUE(read_report(r, &got)) << r.out;
        EXPECT_GE(got.frames, c.min_frames);
        EXPECT_LE(got.frames, c.max_frames);
        // Play goes on after the last Resume either way.
        EXPECT_GE(got.after, 10);
    }
}

// ---- the thrust sound through an explosion --------------------------------

// Up held: the craft flies into the resting alien of slot 1; Up is let go
// in the frame of the hit. Reports the thrust channel at every flip of
// the explosion and of the frames after the reset, as P (playing) or N.
// The thrust channel, P or N a flip, during the explosion and after
// the reset.
struct ThrustSeen {
    char explosion[128];
    char after[64];
};

void thrust_through_explosion_step(SDL_Surface*)
{
    static size_t hit = 0, reset = 0;
    const Seen& now = seen.back();
    if (hit == 0 && now.exploding == 1) {
        hit = seen.size() - 1;
        script_hold_key(SDLK_UP, false);
    }
    if (hit != 0 && reset == 0 && now.exploding == 0)
        reset = seen.size() - 1;
    if (reset == 0 || seen.size() < reset + 20)
        return;
    ThrustSeen report{};
    for (size_t i = hit; i < reset && i - hit + 1 < sizeof report.explosion; i++)
        report.explosion[i - hit] = seen[i].thrust ? 'P' : 'N';
    for (size_t i = reset; i < seen.size() && i - reset + 1 < sizeof report.after; i++)
        report.after[i - reset] = seen[i].thrust ? 'P' : 'N';
    report_to_parent(report);
    std::exit(0);
}

TEST_F(GameLoop, TheThrustSoundGoesOnTogglingThroughTheExplosion)
{
    if (read_file("data/sfx/thrust.wav").empty())
        GTEST_SKIP() << "data/sfx/thrust.wav not there yet";
    ChildResult r = play_in_child([] {
        init_sound();
        std::atexit(release_sounds);  // as the exit handler does
        script_hold_key(SDLK_UP, true);
        on_flip = thrust_through_explosion_step;
        run_game();
        std::printf("the game ended\n");
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ThrustSeen got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out;
    const char* explosion = got.explosion;
    const char* after = got.after;
    // The input step is skipped while the craft explodes, so the flag of
    // the last one (thrust) stays: each frame halts the sound or starts it
    // again. A sound may end by itself between two frames (P P), but the
    // channel is never silent in two frames running.
    const std::string during = explosion;
    EXPECT_GE(during.size(), 20u) << during;
    EXPECT_NE(during.find('N'), std::string::npos) << during;
    EXPECT_EQ(during.find("NN"), std::string::npos) << during;
    // After the reset the input step sees Up released: nothing starts the
    // sound again.
    EXPECT_EQ(std::string(after).find("NP"), std::string::npos) << after;
}

// ---- a second game --------------------------------------------------------

// The first flip of a game that follows one lost in level 4 with the
// level complete: the counters start afresh, the shots fly on.
struct NewGame {
    Seen first;  // the first flip
    Entity shot, alien_shot;
};

void report_new_game(SDL_Surface*)
{
    report_to_parent(NewGame{seen.front(), game.bullets[0], game.bullets[1]});
    std::exit(0);
}

TEST_F(GameLoop, ASecondGameStartsAtLevelOneWithThreeLivesAndNoScoreWhileShotsFlyOn)
{
    ChildResult r = play_in_child([] {
        game.level = 4;
        game.lives = 0;
        game.score = 1230;
        game.items_left = 0;
        game.level_complete = 1;
        // One of the craft's shots and one of an alien's, still flying
        // where nothing stands in their way.
        place_bullet(0, 100, 60, 3, 0, PLAYER_OWNER);
        place_bullet(1, 10, 230, 2, 0, 3);
        on_flip = report_new_game;
        run_game();
        std::printf("the game ended\n");
    });
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    NewGame got{};
    ASSERT_TRUE(read_report(r, &got)) << r.out;
    EXPECT_EQ(got.first.level, 1);
    EXPECT_EQ(got.first.lives, 3);
    EXPECT_EQ(got.first.score, 10 * (25 - got.first.items_left));  // only what this game collected
    EXPECT_GE(got.first.items_left, 24);
    EXPECT_EQ(got.first.level_complete, 0);
    // Each moved one step in the new game's first frame.
    EXPECT_EQ(got.shot.x, 103);
    EXPECT_EQ(got.shot.y, 60);
    EXPECT_EQ(got.shot.life, BULLET_LIFE);
    EXPECT_EQ(got.alien_shot.x, 12);
    EXPECT_EQ(got.alien_shot.y, 230);
    EXPECT_EQ(got.alien_shot.life, BULLET_LIFE);
}

// ---- replay ---------------------------------------------------------------

// The game's bytes when run_game returned, the flips and the clock.
struct FinalState {
    unsigned char game[sizeof(GameState)];
    uint64_t flips;
    uint32_t end;
};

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
    FinalState report{};
    std::memcpy(report.game, &game, sizeof game);
    report.flips = seen.size();
    report.end = script_now();
    report_to_parent(report);
}

TEST_F(GameLoop, TheSameInputGivesTheSameFinalStateTwice)
{
    ChildResult first = play_in_child(scripted_game);
    ChildResult second = play_in_child(scripted_game);
    ASSERT_TRUE(first.exited);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    FinalState one{}, two{};
    ASSERT_TRUE(read_report(first, &one)) << first.out;
    ASSERT_TRUE(read_report(second, &two)) << second.out;
    EXPECT_EQ(first.report, second.report);
}

}  // namespace
