// test_menu.cpp -- the main and pause menus and the attract cycle
#include <gtest/gtest.h>

#include <SDL/SDL_mixer.h>
#include <string>
#include <vector>

#include "frontend/hiscore.h"
#include "frontend/menu.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/sound.h"
#include "support/front_support.h"

namespace {

using namespace fixture;

// Watched points: a corner no text or item covers, and one inside each
// item as drawn when item 0 is selected (item 0 120 x 40 at (100, 150),
// item 1 100 x 30 at (110, 190)) and when item 1 is (item 0 100 x 30 at
// (110, 150), item 1 at (110, 180)).
enum Point { CORNER, ITEM0, ITEM1_BELOW_SELECTED, ITEM1_BELOW_UNSELECTED };
const std::vector<SDL_Rect> POINTS = {{2, 236, 0, 0}, {160, 160, 0, 0}, {160, 200, 0, 0}, {160, 185, 0, 0}};

enum class Page { Menu, Leaderboard, Credits, Other };

Page page_of(const Flipped& p)
{
    uint32_t c = p.colours[CORNER];
    if (close_colour(c, MENU))
        return Page::Menu;
    if (close_colour(c, STARFIELD))
        return Page::Leaderboard;
    if (close_colour(c, CREDITS))
        return Page::Credits;
    return Page::Other;
}

// Which item the frame shows highlighted: 0, 1, or -1 when neither look
// matches.
int highlighted(const Flipped& p)
{
    const uint32_t item0 = p.colours[ITEM0];
    if (close_colour(item0, ITEM0_ON) && close_colour(p.colours[ITEM1_BELOW_SELECTED], ITEM1_OFF))
        return 0;
    if (close_colour(item0, ITEM0_OFF) && close_colour(p.colours[ITEM1_BELOW_UNSELECTED], ITEM1_ON))
        return 1;
    return -1;
}

// A button or key tapped: down at at_ms, up a frame later.
void tap_button(uint32_t at_ms, int button)
{
    script_button(at_ms, button, true);
    script_button(at_ms + 40, button, false);
}

// A stretch of the attract cycle, in ms after entering, and the page every
// frame flipped in it must show.
struct Span {
    uint32_t from, to;
    Page page;
};

// Checks every recorded frame inside the spans, and that each span had a
// frame every 40 ms; reports the first wrong frame of each span.
void expect_pages(uint32_t t0, const std::vector<Span>& spans)
{
    for (const Span& span : spans) {
        int seen = 0, wrong = 0;
        uint32_t first_wrong = 0;
        for (const Flipped& p : flipped()) {
            uint32_t t = p.at_ms - t0;
            if (t < span.from || t >= span.to)
                continue;
            seen++;
            if (page_of(p) != span.page && wrong++ == 0)
                first_wrong = t;
        }
        EXPECT_EQ(wrong, 0) << "from " << span.from << " to " << span.to << " ms, the first at "
                            << first_wrong << " ms";
        EXPECT_GE(seen, static_cast<int>((span.to - span.from) / 40) - 1) << "from " << span.from << " ms";
    }
}

struct MenuRun {
    int result;
    uint32_t entered;
};

// Opens the menu with the script already set up relative to entered.
MenuRun run(int mode, SDL_Surface* background, uint32_t entered)
{
    script_set_time_limit(entered + 120000);
    watch_flips(POINTS);
    return {run_menu(mode, background), entered};
}

}  // namespace

TEST(Menu, TheAttractCycleChangesPageEveryEightSeconds)
{
    start_headless();
    FrontData data;
    high_scores = {};
    const uint32_t t0 = script_now();
    script_quit(t0 + 33000);
    MenuRun r = run(MENU_MAIN, nullptr, t0);
    EXPECT_EQ(r.result, 0);

    // Each page is first drawn in the frame after its deadline: allow two
    // 40 ms frames at every change (the deadlines drift by under a frame).
    expect_pages(t0, {{2100, 8000, Page::Menu},
                      {8100, 16000, Page::Leaderboard},
                      {16200, 24000, Page::Credits},
                      {24300, 32000, Page::Menu}});
}

TEST(Menu, EveryPressRestartsTheEightSeconds)
{
    // Presses that do nothing else in the menu: a letter key, button 8.
    struct Case {
        const char* what;
        uint32_t at;  // ms after entering
        bool key;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"a key on the menu page",
         6000,
         true,
         {{2100, 14000, Page::Menu}, {14100, 19000, Page::Leaderboard}}},
        {"a button on the menu page",
         7000,
         false,
         {{2100, 15000, Page::Menu}, {15100, 19000, Page::Leaderboard}}},
        {"a key on the leaderboard",
         10000,
         true,
         {{8100, 10000, Page::Leaderboard}, {10040, 18000, Page::Menu}, {18100, 19000, Page::Leaderboard}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_headless();
        FrontData data;
        high_scores = {};
        const uint32_t t0 = script_now();
        if (c.key) {
            script_key(t0 + c.at, SDLK_a, true);
            script_key(t0 + c.at + 40, SDLK_a, false);
        } else {
            tap_button(t0 + c.at, BUTTON_START);
        }
        script_quit(t0 + 19000);
        EXPECT_EQ(run(MENU_MAIN, nullptr, t0).result, 0);
        expect_pages(t0, c.spans);
    }
}

TEST(Menu, APressOnAPageBringsTheMenuBackAndActsInTheSameFrame)
{
    struct Case {
        const char* what;
        uint32_t at;   // ms after entering: on the leaderboard or the credits
        bool use_key;  // Space held, else button 15
        int downs;     // taps of button 4 before choosing
        int result;
    };
    const Case cases[] = {
        {"Space on the leaderboard", 9000, true, 0, 0},
        {"button 15 on the credits", 17000, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_headless();
        FrontData data;
        const uint32_t t0 = script_now();
        if (c.use_key)
            script_key(t0 + c.at, SDLK_SPACE, true);
        else
            script_button(t0 + c.at, BUTTON_B, true);
        MenuRun r = run(MENU_MAIN, nullptr, t0);
        EXPECT_EQ(r.result, c.result);
        // The last frame is the menu with the chosen item highlighted,
        // drawn right after the press; the one before it was the page.
        const auto& frames = flipped();
        ASSERT_GE(frames.size(), 2u);
        const Flipped& last = frames.back();
        EXPECT_EQ(page_of(last), Page::Menu);
        EXPECT_EQ(highlighted(last), c.result);
        EXPECT_LT(last.at_ms - (t0 + c.at), 40u);
        EXPECT_NE(page_of(frames[frames.size() - 2]), Page::Menu);
    }
}

TEST(Menu, ADownPressOnAPageMovesTheSelectionAtOnce)
{
    start_headless();
    FrontData data;
    const uint32_t t0 = script_now();
    tap_button(t0 + 9000, BUTTON_DOWN);
    script_key(t0 + 9500, SDLK_SPACE, true);
    MenuRun r = run(MENU_MAIN, nullptr, t0);
    EXPECT_EQ(r.result, 1);
    bool first_menu_frame_found = false;
    for (const Flipped& p : flipped()) {
        if (p.at_ms >= t0 + 9000 && !first_menu_frame_found) {
            first_menu_frame_found = true;
            EXPECT_EQ(page_of(p), Page::Menu);
            EXPECT_EQ(highlighted(p), 1);
        }
    }
    EXPECT_TRUE(first_menu_frame_found);
}

TEST(Menu, SelectionWrapsBothWays)
{
    struct Case {
        std::vector<int> taps;
        int result;
    };
    const Case cases[] = {
        {{}, 0},
        {{BUTTON_UP}, 1},  // up from the first wraps to the last
        {{BUTTON_DOWN}, 1},
        {{BUTTON_DOWN, BUTTON_DOWN}, 0},  // down from the last wraps to the first
        {{BUTTON_UP, BUTTON_UP}, 0},
        {{BUTTON_UP, BUTTON_DOWN, BUTTON_DOWN}, 1},
    };
    for (int mode : {MENU_MAIN, MENU_PAUSE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(c.taps.size()) + " taps");
            start_headless();
            FrontData data;
            SDL_Surface* back = blank_frame(PAUSE_BACK);
            const uint32_t t0 = script_now();
            uint32_t at = t0 + 2500;
            for (int b : c.taps) {
                tap_button(at, b);
                at += 200;
            }
            tap_button(at, BUTTON_B);
            MenuRun r = run(mode, mode == MENU_MAIN ? nullptr : back, t0);
            EXPECT_EQ(r.result, c.result);
            EXPECT_EQ(highlighted(flipped().back()), c.result);
            SDL_FreeSurface(back);
        }
    }
}

TEST(Menu, HoldingDownAlternatesTheHighlightEveryFrame)
{
    start_headless();
    FrontData data;
    const uint32_t t0 = script_now();
    script_key(t0 + 3000, SDLK_DOWN, true);
    script_key(t0 + 3400, SDLK_DOWN, false);
    script_quit(t0 + 4000);
    run(MENU_MAIN, nullptr, t0);
    std::vector<int> held;
    for (const Flipped& p : flipped())
        if (p.at_ms >= t0 + 3000 && p.at_ms < t0 + 3400)
            held.push_back(highlighted(p));
    ASSERT_GE(held.size(), 9u);
    for (size_t i = 0; i < held.size(); i++)
        EXPECT_EQ(held[i], i % 2 == 0 ? 1 : 0) << i;
}

TEST(Menu, AQuitOrButtonNineChoosesTheFirstItemWithoutDrawing)
{
    for (int mode : {MENU_MAIN, MENU_PAUSE}) {
        for (bool quit : {true, false}) {
            SCOPED_TRACE(std::to_string(mode) + (quit ? " quit" : " button 9"));
            start_headless();
            FrontData data;
            SDL_Surface* back = blank_frame(PAUSE_BACK);
            const uint32_t t0 = script_now();
            tap_button(t0 + 2500, BUTTON_DOWN);  // item 1 highlighted
            if (quit)
                script_quit(t0 + 3000);
            else
                script_button(t0 + 3000, BUTTON_SELECT, true);
            MenuRun r = run(mode, mode == MENU_MAIN ? nullptr : back, t0);
            EXPECT_EQ(r.result, 0);
            EXPECT_LT(flipped().back().at_ms, t0 + 3000);
            EXPECT_EQ(highlighted(flipped().back()), 1);
            SDL_FreeSurface(back);
        }
    }
}

TEST(Menu, ThePauseMenuNeverShowsThePagesAndDrawsOverTheCallersPicture)
{
    start_headless();
    FrontData data;
    SDL_Surface* back = blank_frame(PAUSE_BACK);
    const uint32_t t0 = script_now();
    script_quit(t0 + 30000);
    MenuRun r = run(MENU_PAUSE, back, t0);
    EXPECT_EQ(r.result, 0);
    // No fade: the first frame is drawn at once, and every frame shows the
    // caller's picture with Resume highlighted.
    ASSERT_FALSE(flipped().empty());
    EXPECT_EQ(flipped().front().at_ms, t0);
    EXPECT_GE(flipped().size(), 700u);
    for (const Flipped& p : flipped()) {
        EXPECT_TRUE(close_colour(p.colours[CORNER], PAUSE_BACK)) << p.at_ms - t0;
        EXPECT_EQ(highlighted(p), 0);
    }
    SDL_FreeSurface(back);
}

TEST(Menu, TheMainMenuFadesInItsPictureFirst)
{
    start_headless();
    FrontData data;
    const uint32_t t0 = script_now();
    script_quit(t0 + 2500);
    run(MENU_MAIN, nullptr, t0);
    // The fade's first frame is black, its frames brighten to the menu's
    // green, and no item is drawn before it ends.
    ASSERT_FALSE(flipped().empty());
    EXPECT_EQ(flipped().front().colours[CORNER], 0u);
    const Flipped* first_menu = nullptr;
    for (const Flipped& p : flipped())
        if (!first_menu && highlighted(p) == 0)
            first_menu = &p;
    ASSERT_NE(first_menu, nullptr);
    EXPECT_GE(first_menu->at_ms - t0, 1900u);
}

// How the menu went with pictures missing.
struct MissingPictures {
    int result;
    bool item1_moved_up;    // before the press, item 1 sat where item 0 should be
    bool item0_unselected;  // after it, item 0 showed its unselected look
};

TEST(Menu, MissingPicturesAreReportedAndTheMenuStillWorks)
{
    start_headless();
    FrontData data;
    data.remove_picture("men_play_sel.png");
    data.remove_picture("menu.bmp");
    data.remove_picture("credits.png");
    ChildResult child = run_in_child([] {
        const uint32_t t0 = script_now();
        tap_button(t0 + 17000, BUTTON_DOWN);  // during the credits page
        tap_button(t0 + 17500, BUTTON_B);
        script_set_time_limit(t0 + 60000, 97);
        watch_flips(POINTS);
        int result = run_menu(MENU_MAIN, nullptr);
        // Before the press, with item 0's selected look missing, item 1 sat
        // at y = 150 on a black screen; after it, item 0 showed its
        // unselected look.
        bool item1_moved_up = false;
        for (const Flipped& p : flipped())
            if (p.at_ms < t0 + 8000 && close_colour(p.colours[ITEM0], ITEM1_OFF) && p.colours[CORNER] == 0)
                item1_moved_up = true;
        bool item0_unselected = close_colour(flipped().back().colours[ITEM0], ITEM0_OFF);
        report_to_parent(MissingPictures{result, item1_moved_up, item0_unselected});
    });
    EXPECT_EQ(child.status, 0);
    MissingPictures got{};
    ASSERT_TRUE(read_report(child, &got)) << child.out;
    EXPECT_EQ(got.result, 1);
    EXPECT_TRUE(got.item1_moved_up);
    EXPECT_TRUE(got.item0_unselected);
    EXPECT_EQ(child.err.rfind("Error: ", 0), 0u) << child.err;
    // One report, for the one missing item picture; none for the others.
    EXPECT_EQ(child.err.find("Error: ", 1), std::string::npos) << child.err;
}

TEST(Menu, EveryWayOutOfEveryMenuStopsTheTitleMusic)
{
    struct Case {
        const char* what;
        int mode;
        void (*answer)(uint32_t at);
        int result;
    };
    const Case cases[] = {
        {"main menu, Play", MENU_MAIN, [](uint32_t at) { tap_button(at, BUTTON_B); }, 0},
        {"main menu, Quit", MENU_MAIN,
         [](uint32_t at) {
             tap_button(at, BUTTON_DOWN);
             tap_button(at + 200, BUTTON_B);
         },
         1},
        {"main menu, a quit event", MENU_MAIN, [](uint32_t at) { script_quit(at); }, 0},
        {"pause menu, Resume", MENU_PAUSE, [](uint32_t at) { tap_button(at, BUTTON_B); }, 0},
        {"pause menu, button 9", MENU_PAUSE, [](uint32_t at) { script_button(at, BUTTON_SELECT, true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_headless();
        FrontData data;
        init_sound();
        play_music("data/music/spar.ogg");
        ASSERT_NE(Mix_PlayingMusic(), 0) << "the track does not play here";
        SDL_Surface* back = blank_frame(PAUSE_BACK);
        const uint32_t t0 = script_now();
        c.answer(t0 + 2500);
        EXPECT_EQ(run(c.mode, c.mode == MENU_MAIN ? nullptr : back, t0).result, c.result);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        SDL_FreeSurface(back);
        release_sounds();
    }
}
