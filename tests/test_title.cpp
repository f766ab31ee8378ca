// test_title.cpp -- the title sequence: loading, intro, prompt, answer, fade-out
#include <gtest/gtest.h>

#include <SDL/SDL_mixer.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontend/title.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/flip.h"
#include "platform/controls.h"
#include "platform/sound.h"
#include "support/front_support.h"

namespace {

// The prompt "-Start-" stands at (124, 126), 56 x 8 pixels, with glyphs 8
// pixels wide: placed by the width of "- Start -" below the centre.
constexpr int PROMPT_X = 124, PROMPT_Y = 126, PROMPT_W = 56, PROMPT_H = 8;

std::vector<SDL_Rect> watched_points()
{
    std::vector<SDL_Rect> points = {{2, 2, 0, 0}};
    for (int y = PROMPT_Y; y < PROMPT_Y + PROMPT_H; y++)
        for (int x = PROMPT_X; x < PROMPT_X + PROMPT_W; x++)
            points.push_back({static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0});
    return points;
}

bool prompt_shown(const Flipped& p)
{
    for (size_t i = 1; i < p.colours.size(); i++)
        if (close_colour(p.colours[i], 0xFFFFFF))
            return true;
    return false;
}

bool near_black(uint32_t c) { return close_colour(c, 0x000000); }

// How one title sequence went, as its child reports it.
struct TitleRun {
    int result = -1;
    int flips = 0;
    bool ended_black = false;
    uint32_t ended_ms = 0;          // virtual time of return, after t0
    bool music_playing = false;     // the title music still played on return
    std::vector<uint32_t> toggles;  // when the prompt appeared or vanished, after t0
    ChildResult child;
};

// The most prompt toggles a child reports: the prompt blinks twice a
// second, and no run here lasts a minute.
constexpr int MAX_TOGGLES = 256;

// What the child reports of its title sequence (TitleRun's fields).
struct TitleReport {
    int result;
    int flips;
    bool ended_black;
    uint32_t ended_ms;
    bool music_playing;
    int toggle_count;
    uint32_t toggles[MAX_TOGGLES];
};

// Runs title_sequence in a child on the fixture data, with script setting
// up the input relative to the start time t0.
TitleRun run_title(const std::function<void(uint32_t t0)>& script)
{
    start_headless();
    FrontData data;
    TitleRun run;
    run.child = run_in_child([&script] {
        free_fonts();                 // the title loads its own
        std::atexit(release_sounds);  // as the exit handler does
        const uint32_t t0 = script_now();
        script(t0);
        script_set_time_limit(t0 + 60000, 97);
        watch_flips(watched_points());
        TitleReport report{};
        report.result = title_sequence();
        const auto& frames = flipped();
        report.flips = static_cast<int>(frames.size());
        report.ended_black = !frames.empty() && near_black(frames.back().colours[0]);
        report.ended_ms = script_now() - t0;
        report.music_playing = Mix_PlayingMusic() != 0;
        bool shown = false;
        for (const Flipped& p : frames) {
            if (prompt_shown(p) != shown) {
                shown = !shown;
                if (report.toggle_count < MAX_TOGGLES)
                    report.toggles[report.toggle_count] = p.at_ms - t0;
                report.toggle_count++;
            }
        }
        report_to_parent(report);
    });
    TitleReport report{};
    if (!read_report(run.child, &report)) {
        ADD_FAILURE() << "no report; status " << run.child.status << "\n" << run.child.err;
        return run;
    }
    if (report.toggle_count > MAX_TOGGLES) {
        ADD_FAILURE() << report.toggle_count << " prompt toggles, more than a report holds";
        return run;
    }
    run.result = report.result;
    run.flips = report.flips;
    run.ended_black = report.ended_black;
    run.ended_ms = report.ended_ms;
    run.music_playing = report.music_playing;
    run.toggles.assign(report.toggles, report.toggles + report.toggle_count);
    return run;
}

}  // namespace

TEST(Title, LoadsEverythingAndWritesTheTable)
{
    TitleRun run = run_title([](uint32_t t0) { script_button(t0 + 100, BUTTON_START, true); });
    EXPECT_EQ(run.child.status, 0);
    EXPECT_EQ(run.result, 0);
    const std::string& out = run.child.out;
    size_t start = out.find("Start: load_high_scores\n");
    size_t finish = out.find("Finish: load_high_scores\n");
    size_t music = out.find("Loaded data/music/spar.ogg\n");
    EXPECT_NE(start, std::string::npos) << out;
    EXPECT_LT(start, finish);
    EXPECT_LT(finish, music);
    EXPECT_NE(run.child.err.find("Load Images Start\nLoad Images End\n"), std::string::npos) << run.child.err;
}

TEST(Title, EscapeWinsOverAStartPressInTheSamePass)
{
    TitleRun escape_alone = run_title([](uint32_t) { script_hold_key(SDLK_ESCAPE, true); });
    TitleRun escape_and_start = run_title([](uint32_t t0) {
        script_hold_key(SDLK_ESCAPE, true);
        script_hold_key(SDLK_SPACE, true);
        script_button(t0 + 100, BUTTON_START, true);
        script_quit(t0 + 100);
    });
    EXPECT_EQ(escape_alone.result, 1);
    EXPECT_EQ(escape_and_start.result, 1);
    // Both answered in the first pass of the wait.
    EXPECT_EQ(escape_and_start.flips, escape_alone.flips);
}

TEST(Title, AQueuedStartOrQuitEndsTheFirstPass)
{
    // Escape held from the start answers in the first pass: the yardstick.
    TitleRun first_pass = run_title([](uint32_t) { script_hold_key(SDLK_ESCAPE, true); });
    struct Case {
        const char* what;
        void (*script)(uint32_t t0);
    };
    const Case cases[] = {
        {"button 8 during the fade-in", [](uint32_t t0) { script_button(t0 + 100, BUTTON_START, true); }},
        {"button 8 during the hold", [](uint32_t t0) { script_button(t0 + 3000, BUTTON_START, true); }},
        {"a quit event", [](uint32_t t0) { script_quit(t0 + 100); }},
        {"Space held", [](uint32_t) { script_hold_key(SDLK_SPACE, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleRun run = run_title(c.script);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.flips, first_pass.flips);
    }
}

TEST(Title, SpaceTappedDuringTheFadesIsLost)
{
    TitleRun run = run_title([](uint32_t t0) {
        script_key(t0 + 500, SDLK_SPACE, true);
        script_key(t0 + 700, SDLK_SPACE, false);
        script_button(t0 + 12000, BUTTON_START, true);
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_GE(run.ended_ms, 12000u + 2000u);
}

TEST(Title, ThePromptBlinksAndTheFadeOutAlwaysRuns)
{
    TitleRun run = run_title([](uint32_t t0) { script_button(t0 + 12000, BUTTON_START, true); });
    EXPECT_EQ(run.result, 0);
    // The wait begins after about six seconds of intro; the prompt comes
    // and goes, each state lasting a little over a second.
    // The last change is the fade-out taking the prompt away.
    ASSERT_GE(run.toggles.size(), 5u);
    EXPECT_GT(run.toggles.front(), 6000u);
    EXPECT_GE(run.toggles.back(), 12000u);
    for (size_t i = 1; i + 1 < run.toggles.size(); i++) {
        uint32_t step = run.toggles[i] - run.toggles[i - 1];
        EXPECT_GT(step, 1000u) << i;
        EXPECT_LE(step, 1000u + 2 * FLIP_INTERVAL_MS) << i;
    }
    // Two seconds of fade-out after the press, down to black.
    EXPECT_TRUE(run.ended_black);
    EXPECT_GE(run.ended_ms, 12000u + 2000u);
    EXPECT_LT(run.ended_ms, 12000u + 2200u);
    // The music was started once, after the cross-fade, and plays on into
    // the menu.
    const std::string loaded = "Loaded data/music/spar.ogg\n";
    const size_t first = run.child.out.find(loaded);
    EXPECT_NE(first, std::string::npos) << run.child.out;
    EXPECT_EQ(run.child.out.find(loaded, first + 1), std::string::npos) << run.child.out;
    EXPECT_TRUE(run.music_playing);

    for (bool quit : {true, false}) {
        TitleRun early = run_title([quit](uint32_t t0) {
            if (quit)
                script_hold_key(SDLK_ESCAPE, true);
            else
                script_button(t0, BUTTON_START, true);
        });
        EXPECT_EQ(early.result, quit ? 1 : 0);
        EXPECT_TRUE(early.ended_black);
        EXPECT_GE(early.ended_ms, 8000u);
    }
}

TEST(Title, ThePromptChangesOnlyAfterMoreThanASecond)
{
    // Flips that take 20 ms each: every pass reads the clock 20 ms after
    // the one before, so one pass comes exactly 1000 ms after a change and
    // must leave the prompt as it is; the next, 1020 ms after, changes it.
    TitleRun run = run_title([](uint32_t t0) {
        script_set_flip_cost(20);
        script_button(t0 + 12000, BUTTON_START, true);
    });
    EXPECT_EQ(run.result, 0);
    ASSERT_GE(run.toggles.size(), 4u);
    for (size_t i = 1; i + 1 < run.toggles.size(); i++)
        EXPECT_EQ(run.toggles[i] - run.toggles[i - 1], 1020u) << i;
}

TEST(Title, AMissingIntroPictureEndsTheProgram)
{
    start_headless();
    FrontData data;
    data.remove_picture("Intro2.bmp");
    ChildResult child = run_in_child([] {
        free_fonts();
        std::atexit(release_sounds);
        script_set_time_limit(script_now() + 60000, 97);
        title_sequence();
    });
    EXPECT_EQ(child.status, 1);
    size_t error = child.err.rfind("Error: ");
    ASSERT_NE(error, std::string::npos) << child.err;
    EXPECT_EQ(child.err.find('\n', error), std::string::npos) << child.err;
}
