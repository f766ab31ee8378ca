// test_entry.cpp -- the high-score check and the initials entry screen
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/entry.h"
#include "frontend/hiscore.h"
#include "platform/save_faults.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "support/front_support.h"
#include "support/table_support.h"

namespace {

using Row = TableRow;

// Plays scripted presses into the high-score check and the initials entry screen, then compares
// the table, its file and the frames shown. Both calls return only when their screens are
// finished, so each test fills the shared high_scores table and queues its presses first.
// check_high_score finds the row, has the initials entered and then shows the leaderboard, which
// needs an input of its own to leave. enter_high_score is called directly where the row is already
// known. Tests of a failing save or a missing picture run in a child process that reports its
// table back.
void expect_rows(const std::vector<Row>& rows)
{
    // Compares as many rows as the caller lists, so a test that cares about the last row has to
    // give the whole table.
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_STREQ(high_scores[i].name, rows[i].name) << "row " << i;
        EXPECT_EQ(high_scores[i].score, rows[i].score) << "row " << i;
    }
}

// A press as the entry screen sees it: a key or a button, down.
struct Press {
    // Tells which kind of number code holds, as keys and buttons are numbered separately.
    bool key;
    int code;
};
Press key(SDLKey k) { return {true, k}; }
Press button(int b) { return {false, b}; }

// Queues the presses, all due at once, so that one pass takes them all.
void queue(const std::vector<Press>& presses, uint32_t at)
{
    // The presses share one due time, so their order in the list is the order in which they have
    // to take effect.
    for (const Press& p : presses) {
        if (p.key)
            script_key(at, static_cast<SDLKey>(p.code), true);
        else
            script_button(at, p.code, true);
    }
}

// Runs the entry screen for row 0 of an all-zero table with the presses
// queued before it opens; returns the stored name.
std::string enter_with(const std::vector<Press>& presses)
{
    // Clears what an earlier run left, so the name read back comes from this entry alone.
    high_scores = {};
    // Has to come before the entry screen opens, because that call doesn't return until the entry
    // is finished.
    queue(presses, script_now());
    script_set_time_limit(script_now() + 10000);
    enter_high_score(50, 0);
    return std::string(high_scores[0].name);
}

}  // namespace

TEST(HighScoreCheck, AnEqualScoreGoesBelowTheRowItTies)
{
    start_headless();
    FrontData data;
    high_scores = make_table(DEFAULT_ROWS);
    const uint32_t t0 = script_now();
    // Two inputs are needed: Space ends the entry with the initials untouched, AAA, and the later
    // button ends the leaderboard.
    script_key(t0 + 100, SDLK_SPACE, true);
    script_button(t0 + 600, BUTTON_START, true);  // leaves the leaderboard
    script_set_time_limit(script_now() + 10000);
    watch_flips({{2, 236, 0, 0}});

    check_high_score(400);

    // The new row goes in front of the first row with a lower score, here the 300, and so lands
    // below the 400 it ties. The search stops there: the C X row with 400 further down is just
    // pushed along, and the old last row drops out.
    expect_rows({{"KXV", 1000},
                 {"QEN", 900},
                 {"YPV", 800},
                 {"GUZ", 700},
                 {"WZK", 600},
                 {"R Y", 500},
                 {"QXF", 400},
                 {"AAA", 400},
                 {"N U", 300},
                 {"C X", 400}});
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(high_scores));
    // The leaderboard waited for the button: it was still drawn after the
    // Space that finished the entry.
    ASSERT_FALSE(flipped().empty());
    EXPECT_GE(flipped().back().at_ms, t0 + 600);
    EXPECT_TRUE(close_colour(flipped().back().colours[0], fixture::STARFIELD));
    // Both presses were used up, so neither screen ended without its own.
    EXPECT_EQ(script_pending(), 0);
}

TEST(HighScoreCheck, AScoreThatBeatsNoRowShowsAndWritesNothing)
{
    // 300 ties a row and beats none, which is not enough to get in; 0 and -5 lie below every row.
    for (int score : {0, 300, -5}) {
        SCOPED_TRACE(score);
        start_headless();
        FrontData data;
        high_scores = make_table(DEFAULT_ROWS);
        const std::string before = table_bytes(high_scores);
        // No spot needs sampling here; the frames are just counted.
        watch_flips({});
        check_high_score(score);
        EXPECT_EQ(flipped().size(), 0u);
        EXPECT_EQ(table_bytes(high_scores), before);
        EXPECT_NE(access(HIGH_SCORE_FILE, F_OK), 0);
    }
}

TEST(HighScoreCheck, RowNineReplacesTheLastRowAndMovesNothing)
{
    start_headless();
    FrontData data;
    // Nine equal rows of 5000 and a last one of 5: a score of 6 beats the last row alone.
    std::vector<Row> rows(9, Row{"TOP", 5000});
    rows.push_back({"LOW", 5});
    high_scores = make_table(rows);
    queue({key(SDLK_UP), key(SDLK_SPACE)}, script_now());
    // The entry screen ignores a quit, so it is timed to come when the leaderboard is already up.
    script_quit(script_now() + 500);  // leaves the leaderboard
    script_set_time_limit(script_now() + 10000);

    check_high_score(6);

    std::vector<Row> expected(9, Row{"TOP", 5000});
    expected.push_back({"BAA", 6});
    expect_rows(expected);
}

TEST(HighScoreCheck, TheFirstRowPushesEveryRowDown)
{
    start_headless();
    FrontData data;
    high_scores = make_table(DEFAULT_ROWS);
    // The first press finishes the entry at once; leaving the leaderboard takes the second one,
    // half a second later.
    queue({button(BUTTON_START)}, script_now());
    script_button(script_now() + 500, BUTTON_START, true);
    script_set_time_limit(script_now() + 10000);
    check_high_score(5000);
    expect_rows({{"AAA", 5000},
                 {"KXV", 1000},
                 {"QEN", 900},
                 {"YPV", 800},
                 {"GUZ", 700},
                 {"WZK", 600},
                 {"R Y", 500},
                 {"QXF", 400},
                 {"N U", 300},
                 {"C X", 400}});
}

TEST(HighScoreEntry, LettersStepThroughTheRingBothWays)
{
    struct Case {
        int ups, downs;
        char letter;
    };
    const Case cases[] = {
        {1, 0, 'B'}, {25, 0, 'Z'}, {26, 0, '['}, {27, 0, '\\'}, {28, 0, ' '}, {29, 0, 'A'},
        {0, 1, ' '}, {0, 2, '\\'}, {0, 3, '['},  {0, 4, 'Z'},   {0, 29, 'A'}, {3, 1, 'C'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ups) + " up, " + std::to_string(c.downs) + " down");
        start_headless();
        FrontData data;
        std::vector<Press> presses;
        // Alternates key and button, so a run of steps works out only if both move the same ring.
        for (int i = 0; i < c.ups; i++)
            presses.push_back(i % 2 ? key(SDLK_UP) : button(BUTTON_UP));
        for (int i = 0; i < c.downs; i++)
            presses.push_back(i % 2 ? button(BUTTON_DOWN) : key(SDLK_DOWN));
        presses.push_back(key(SDLK_SPACE));
        // The cursor never moved, so the second and third letters keep their starting A.
        EXPECT_EQ(enter_with(presses), std::string(1, c.letter) + "AA");
    }
}

TEST(HighScoreEntry, TheCursorKeysAndTheFinish)
{
    struct Case {
        const char* what;
        std::vector<Press> presses;
        const char* name;
    };
    // For ABC, the first Right moves to letter two, Up makes it B, Right moves on, two Ups make C,
    // and a Right on the last letter finishes. In the last case the Ups follow the Space in the
    // same pass and still turn A into C, so a finish takes effect only after the whole pass is
    // read.
    const std::vector<Case> cases = {
        {"space at once", {key(SDLK_SPACE)}, "AAA"},
        {"button 8 at once", {button(BUTTON_START)}, "AAA"},
        {"left on the first letter stays there", {key(SDLK_LEFT), key(SDLK_UP), key(SDLK_SPACE)}, "BAA"},
        {"button 12 on the first letter", {button(BUTTON_L), button(BUTTON_UP), button(BUTTON_START)}, "BAA"},
        {"right past the third finishes",
         {key(SDLK_RIGHT), key(SDLK_UP), key(SDLK_RIGHT), key(SDLK_UP), key(SDLK_UP), key(SDLK_RIGHT)},
         "ABC"},
        {"button 13 past the third finishes",
         {button(BUTTON_R), button(BUTTON_R), button(BUTTON_DOWN), button(BUTTON_R)},
         "AA "},
        {"right then left", {key(SDLK_RIGHT), key(SDLK_LEFT), key(SDLK_UP), key(SDLK_SPACE)}, "BAA"},
        {"spaces anywhere",
         {key(SDLK_DOWN), key(SDLK_RIGHT), key(SDLK_RIGHT), key(SDLK_DOWN), key(SDLK_SPACE)},
         " A "},
        {"presses behind a finish still count", {key(SDLK_SPACE), key(SDLK_UP), key(SDLK_UP)}, "CAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_headless();
        FrontData data;
        EXPECT_EQ(enter_with(c.presses), c.name);
    }
}

TEST(HighScoreEntry, OnlyPressesCount)
{
    start_headless();
    FrontData data;
    high_scores = {};
    const uint32_t t0 = script_now();
    // None of the inputs up to the held Space may count. An early finish would give AAA, and a
    // counted release of Up would give CAA.
    script_quit(t0 + 50);
    script_key(t0 + 50, SDLK_UP, false);
    script_button(t0 + 50, BUTTON_START, false);
    script_key(t0 + 50, SDLK_RETURN, true);
    script_button(t0 + 50, BUTTON_B, true);
    script_hold_key(SDLK_SPACE, true);  // held, with no key-down event
    // These two are the only presses that count: one step up to B, then the finish.
    script_key(t0 + 300, SDLK_UP, true);
    script_key(t0 + 300, SDLK_SPACE, true);
    script_set_time_limit(t0 + 10000);
    watch_flips({});
    enter_high_score(50, 0);
    EXPECT_STREQ(high_scores[0].name, "BAA");
    // Still running when the later presses came.
    EXPECT_GE(flipped().back().at_ms, t0 + 300);
}

TEST(HighScoreEntry, SeveralPressesInOnePassAllCount)
{
    start_headless();
    FrontData data;
    watch_flips({});
    // Two Ups make C, Down on the second letter makes a space, and one Up on the third makes B.
    EXPECT_EQ(enter_with({key(SDLK_UP), key(SDLK_UP), key(SDLK_RIGHT), key(SDLK_DOWN), key(SDLK_RIGHT),
                          key(SDLK_UP), key(SDLK_SPACE)}),
              "C B");
    // The black frame, then the single pass that took every press.
    EXPECT_EQ(flipped().size(), 2u);
}

TEST(HighScoreEntry, DrawsTheTitleAndTheLettersWithTheCursorInverse)
{
    start_headless();
    FrontData data;
    // The expected picture is drawn with the same fonts, so the comparison means something only
    // with the real font loaded.
    ASSERT_TRUE(real_font_loaded());
    high_scores = {};
    const uint32_t t0 = script_now();
    queue({key(SDLK_RIGHT), key(SDLK_UP)}, t0);
    // Comes 200 ms after the other presses, so that the screen is drawn with the changed letter
    // before it closes.
    script_key(t0 + 200, SDLK_SPACE, true);
    script_set_time_limit(t0 + 10000);
    watch_flips({{5, 5, 0, 0}});
    enter_high_score(50, 0);

    // First the cleared screen, then the entry frames.
    ASSERT_GE(flipped().size(), 3u);
    // The first frame is still black at the sampled spot; the background shows only from the next
    // one on.
    EXPECT_EQ(flipped()[0].colours[0], 0u);
    // The letters stand at 124, 140 and 156 on line 116; the title at 100.
    SDL_Surface* expected = blank_frame(fixture::STARFIELD);
    blit_text(expected, normal_font, "Enter Highscore", 100, 5);
    blit_text(expected, normal_font, "A", 124, 116);
    // The cursor stands on the second letter after the Right, so that one alone uses the inverse
    // font, and the Up has made it B.
    blit_text(expected, inverse_font, "B", 140, 116);
    blit_text(expected, normal_font, "A", 156, 116);
    // Zero differing pixels also means that nothing else was drawn over the background.
    EXPECT_EQ(differing_pixels(last_frame(), expected), 0);
    SDL_FreeSurface(expected);
}

TEST(HighScoreEntry, AFailedSaveIsSilentAndTheRowStaysInMemory)
{
    start_headless();
    FrontData data;
    high_scores = make_table(DEFAULT_ROWS);
    ChildResult child = run_in_child([] {
        // Set inside the child, so the failing write can't reach the tests that run later in this
        // process.
        save_fault = SaveStep::Write;
        queue({key(SDLK_SPACE)}, script_now());
        script_set_time_limit(script_now() + 10000, 97);
        enter_high_score(2000, 0);
        // The child's table is a separate copy, so the row has to be sent back to be checked.
        report_to_parent(high_scores[0]);
    });
    EXPECT_EQ(child.status, 0);
    HighScoreEntry top{};
    ASSERT_TRUE(read_report(child, &top)) << child.out;
    EXPECT_STREQ(top.name, "AAA");
    EXPECT_EQ(top.score, 2000);
    // The player gets no message about the failed save, and the program goes on to end normally.
    EXPECT_EQ(child.err.find("Error"), std::string::npos) << child.err;
    EXPECT_NE(access(HIGH_SCORE_FILE, F_OK), 0);
}

TEST(HighScoreEntry, AMissingBackgroundEndsTheProgramBeforeTheTableChanges)
{
    start_headless();
    FrontData data;
    data.remove_picture("starfld1.bmp");
    ChildResult child = run_in_child([] {
        high_scores = make_table(DEFAULT_ROWS);
        queue({key(SDLK_SPACE)}, script_now());
        // Registered before the call because enter_high_score doesn't return here: it ends the
        // program, and the handler sends the second row as it stands at that moment.
        std::atexit([] { report_to_parent(high_scores[1]); });
        enter_high_score(2000, 0);
    });
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.err.rfind("Error: ", 0), 0u) << child.err;
    HighScoreEntry second{};
    ASSERT_TRUE(read_report(child, &second)) << "the table was not there at the exit";
    // QEN is the default second row. Had the rows already been pushed down for the new score, KXV
    // would stand here.
    EXPECT_STREQ(second.name, "QEN");
}
