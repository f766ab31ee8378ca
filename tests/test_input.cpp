// test_input.cpp -- the clock, deadlines, pacing, random numbers and the
// last-event record, on the virtual clock
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/random.h"
#include "platform/script_events.h"
#include "support/headless.h"

#include <set>

TEST(Deadline, DueFromItsTickOnAcrossTheWrap)
{
    struct Case {
        uint32_t now, deadline;
        bool due;
    } cases[] = {
        {1000, 1000, true},                               // exactly at the deadline
        {999, 1000, false},                               // one millisecond early
        {1001, 1000, true},      {5, 0xFFFFFFF0u, true},  // the counter wrapped after the deadline was set
        {0xFFFFFFF0u, 5, false},                          // the deadline lies past the wrap
        {0x7FFFFFFFu, 0, true},                           // the largest signed distance still counts as due
    };
    for (const Case& c : cases)
        EXPECT_EQ(deadline_due(c.now, c.deadline), c.due) << c.now << " vs " << c.deadline;
}

TEST(Pacing, WaitsOutTheRestOfTheFrameOnly)
{
    struct Case {
        uint32_t start, now, period, wait;
    } cases[] = {
        {1000, 1000, 20, 20}, {1000, 1007, 20, 13}, {1000, 1020, 20, 0},  // the frame took its whole period
        {1000, 1055, 40, 0},                                              // it overran: no catching up
        {1000, 1039, 40, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_wait(c.start, c.now, c.period), c.wait)
            << c.start << "+" << c.period << " at " << c.now;
}

TEST(Pacing, PaceFrameAdvancesTheClockToTheEndOfThePeriod)
{
    start_headless(5000);
    uint32_t start = get_ticks();
    script_advance(7);
    pace_frame(start, 20);
    EXPECT_EQ(get_ticks(), start + 20);
    script_advance(30);
    uint32_t late = get_ticks();
    pace_frame(start, 20);
    EXPECT_EQ(get_ticks(), late);
}

TEST(Random, DrawsStayWithinOneToN)
{
    for (int n : {1, 10, 15}) {
        seed_random(1337);
        std::set<int> seen;
        for (int i = 0; i < 2000; i++) {
            int r = random_upto(n);
            ASSERT_GE(r, 1) << "n = " << n;
            ASSERT_LE(r, n) << "n = " << n;
            seen.insert(r);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), n) << "every value 1.." << n << " comes up";
    }
}

// The first draws after a seed, as the GNU C library's srand()/rand() give
// them (taken once from glibc 2.36 on x86-64). The game's levels are
// recorded with these sequences; a build whose numbers differ plays
// another game. The large seeds start the seeding from a negative word.
TEST(Random, MatchesTheGnuCLibrarysSequence)
{
    struct Case {
        unsigned seed;
        int first[8];
    } cases[] = {
        {0u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335, 719885386, 1649760492}},
        {1u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335, 719885386, 1649760492}},
        {1337u, {292616681, 1638893262, 255706927, 995816787, 588263094, 1540293802, 343418821, 903681492}},
        {42u, {71876166, 708592740, 1483128881, 907283241, 442951012, 537146758, 1366999021, 1854614940}},
        {127773u, {493846017, 862968434, 449042396, 327861683, 298324642, 1932931506, 416500945, 261703569}},
        {2147483647u,
         {1065668062, 2142264300, 1066566375, 1064012770, 2141034222, 1065509725, 2135810236, 2139491828}},
        {2147483648u,
         {1336741213, 1210407648, 1447044896, 337392383, 82502902, 538660432, 1313908778, 370221063}},
        {4294967295u,
         {254925627, 1205188300, 366127624, 1401405153, 76053476, 1604170158, 1302235366, 362229243}},
    };
    for (const Case& c : cases) {
        seed_random(c.seed);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(random_next(), c.first[i]) << "seed " << c.seed << ", draw " << i;
    }
}

// Later draws, past the ring's first turn (31 words) and far beyond.
TEST(Random, MatchesTheGnuCLibrarysSequenceFarOut)
{
    struct Case {
        unsigned seed;
        int draw;
        int value;
    } cases[] = {
        {1u, 30, 1101513929},
        {1u, 31, 1801979802},
        {1u, 1000, 981914693},
        {1u, 100000, 1185112642},
        {1337u, 30, 1740207247},
        {1337u, 31, 1967080438},
        {1337u, 1000, 1798726345},
        {1337u, 100000, 825862024},
        {4294967295u, 30, 1605621846},
        {4294967295u, 31, 1943168218},
        {4294967295u, 1000, 1216673817},
        {4294967295u, 100000, 486254599},
    };
    for (const Case& c : cases) {
        seed_random(c.seed);
        int value = -1;
        for (int i = 0; i <= c.draw; i++)
            value = random_next();
        EXPECT_EQ(value, c.value) << "seed " << c.seed << ", draw " << c.draw;
    }
}

TEST(Random, RandomUptoIsTheRemainderPlusOne)
{
    seed_random(1337);
    EXPECT_EQ(random_upto(15), 292616681 % 15 + 1);
    EXPECT_EQ(random_upto(15), 1638893262 % 15 + 1);
    EXPECT_EQ(random_upto(10), 255706927 % 10 + 1);
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    seed_random(1337);
    std::vector<int> first;
    for (int i = 0; i < 50; i++)
        first.push_back(random_upto(15));
    seed_random(1337);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(random_upto(15), first[i]) << "draw " << i;
}

// One paced frame of a screen that keeps a last-event record: poll at
// most one event, then report which press the record holds.
static int frame_button(SDL_Event& record)
{
    poll_into_record(record);
    return record.type == SDL_JOYBUTTONDOWN ? record.jbutton.button : -1;
}

TEST(LastEventRecord, AHeldButtonActsEveryFrameUntilTheNextEvent)
{
    start_headless(0);
    SDL_Event record{};
    EXPECT_EQ(record.type, SDL_NOEVENT);
    script_button(0, 0, true);
    script_button(100, 0, false);
    int frames_pressed = 0;
    for (int frame = 0; frame < 10; frame++) {  // 0 .. 180 ms
        if (frame_button(record) == 0)
            frames_pressed++;
        script_advance(20);
    }
    EXPECT_EQ(frames_pressed, 5) << "pressed from its down event until its up event is polled";
    EXPECT_EQ(record.type, SDL_JOYBUTTONUP);
}

TEST(LastEventRecord, FiveQueuedEventsTakeFiveFrames)
{
    start_headless(0);
    SDL_Event record{};
    for (int b : {0, 2, 4, 6, 15})
        script_button(0, b, true);
    std::vector<int> seen;
    for (int frame = 0; frame < 7; frame++)
        seen.push_back(frame_button(record));
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4, 6, 15, 15, 15}))
        << "one event per frame; the record keeps the last when the queue is empty";
}

TEST(LastEventRecord, AKeyEventChangesTheKeyStateWhenItArrives)
{
    start_headless(0);
    script_key(50, SDLK_UP, true);
    script_key(90, SDLK_UP, false);
    EXPECT_EQ(key_state()[SDLK_UP], 0);
    script_advance(50);
    EXPECT_EQ(key_state()[SDLK_UP], 1) << "held from the moment its event arrives, polled or not";
    script_advance(40);
    EXPECT_EQ(key_state()[SDLK_UP], 0);
}

TEST(Decoding, PressesAreMatchedByTypeAndNumber)
{
    const SDL_Event down = button_event(8, true);
    const SDL_Event up = button_event(8, false);
    const SDL_Event key = key_event(SDLK_SPACE, true);
    const SDL_Event quit = quit_event();

    EXPECT_TRUE(button_pressed(down, 8));
    EXPECT_FALSE(button_pressed(down, 9));
    EXPECT_FALSE(button_pressed(up, 8)) << "a release is not a press";
    EXPECT_TRUE(key_pressed(key, SDLK_SPACE));
    EXPECT_FALSE(key_pressed(key, SDLK_UP));
    EXPECT_TRUE(quit_requested(quit));
    EXPECT_FALSE(quit_requested(down));
    EXPECT_TRUE(any_press(down));
    EXPECT_TRUE(any_press(key));
    EXPECT_FALSE(any_press(up));
    EXPECT_FALSE(any_press(quit));
}
