// test_start.cpp -- start-up's exit statuses and messages, and the exit handler
#include <gtest/gtest.h>

#include "frontend/hiscore.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/input.h"
#include "platform/start.h"
#include "support/file_calls.h"
#include "support/headless.h"
#include "support/table_support.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Runs after the exit handler (atexit runs handlers in reverse order of
// registration, and this one is registered before run_program's).
static void report_sdl_state()
{
    std::fprintf(stderr, "[SDL %s]", SDL_WasInit(SDL_INIT_VIDEO) ? "up" : "down");
}

TEST(Start, SdlThatCannotStartEndsWithStatusOneWithoutTheExitHandler)
{
    ChildResult r = run_in_child([] {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        std::exit(run_program());
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Couldn't initialize SDL: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.out, "") << "nothing of the later start-up ran";
}

TEST(Start, ARefusedDisplayModeEndsWithStatusTwoThroughTheExitHandler)
{
    ChildResult r = run_in_child([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        script_reset();
        script_refuse_video_mode(true);
        std::atexit(report_sdl_state);
        std::exit(run_program());
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "SetVideoMode\n");
    EXPECT_EQ(r.err.rfind("Couldn't set 320x240x16 video mode: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\n[SDL down]"), std::string::npos) << "the exit handler shut SDL down: " << r.err;
}

TEST(Start, AMissingDataTreeEndsWithStatusOneAfterTheHandler)
{
    ScratchDir empty(ScratchData::None);
    ChildResult r = run_in_child([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        script_reset();
        script_set_time_limit(600000);
        std::atexit(report_sdl_state);
        std::exit(run_program());
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << r.err;
}

TEST(ExitHandler, IsSafeWithNothingLoadedAndRunsOnce)
{
    ChildResult r = run_in_child([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        start_headless();
        exit_handler();
        exit_handler();
        std::atexit(report_sdl_state);
        std::exit(0);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << r.err;
}

// ---- fatal signals ------------------------------------------------------

namespace {

int signal_at_first_present = 0;

void raise_at_present(SDL_Surface*)
{
    script_on_present(nullptr);
    raise(signal_at_first_present);
}

// Runs the whole program in a child, from a scratch folder with the data
// tree, and raises sig at its first present (the title's first picture),
// after the title sequence has loaded the fonts, sprites and sounds.
ChildResult crash_at_first_present(int sig, void (*after_exit_handler)())
{
    ScratchDir dir;
    return run_in_child([sig, after_exit_handler] {
        alarm(20);  // a handler that loops ends by SIGALRM, not by hanging the suite
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        script_reset();
        script_set_time_limit(600000);
        signal_at_first_present = sig;
        script_on_present(raise_at_present);
        std::atexit(after_exit_handler);
        std::exit(run_program());
    });
}

}  // namespace

TEST(FatalSignal, EndsThroughTheExitHandlerWithTheNegatedSignalAsStatus)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        ChildResult r = crash_at_first_present(sig, report_sdl_state);
        EXPECT_TRUE(r.exited) << "ended by signal " << -r.status;
        EXPECT_EQ(r.status, (-sig) & 255);  // 245 for SIGSEGV
        EXPECT_NE(r.err.find("[SDL down]"), std::string::npos)
            << "the exit handler shut SDL down: " << r.err;
    }
}

namespace {
void report_then_crash_again()
{
    report_sdl_state();
    raise(SIGSEGV);
}
}  // namespace

TEST(FatalSignal, ASecondOneDuringTheExitEndsTheProcessByTheSignal)
{
    for (int first : {SIGSEGV, SIGQUIT}) {
        SCOPED_TRACE(strsignal(first));
        ChildResult r = crash_at_first_present(first, report_then_crash_again);
        EXPECT_FALSE(r.exited) << "status " << r.status;
        EXPECT_EQ(r.status, -SIGSEGV) << "ended by the second signal's default action";
        EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << r.err;
    }
}

// ---- requests to end ----------------------------------------------------

namespace {

enum class Moment { IntroFade, Title, Game, Entry, Save };

struct EndCase {
    Moment moment;
    int sig;
};
EndCase end_case;
int game_presents = 0;
bool entry_answered = false;

void raise_end_request() { raise(end_case.sig); }

// The entry screen has made room for the new row: row 1 now repeats row 0
// (the table's names are all different before).
bool in_the_entry()
{
    return std::memcmp(&high_scores[0], &high_scores[1], sizeof(HighScoreEntry)) == 0;
}

// At each present of the whole program: plays on to the moment, then
// raises the signal there (or, for a save, inside the save's fsync).
void end_at_the_moment(SDL_Surface*)
{
    const EndCase& c = end_case;
    static int presents = 0;
    presents++;
    if (game.level == 1 && ++game_presents == 1 && c.moment >= Moment::Entry) {
        // Pause with Start, Down to Quit, choose it with B: the game ends
        // with 0 points, which beats the table's -1 rows.
        const uint32_t now = script_now();
        script_button(now + 200, BUTTON_START, true);
        script_button(now + 400, BUTTON_DOWN, true);
        script_button(now + 410, BUTTON_DOWN, false);
        script_button(now + 600, BUTTON_B, true);
    }
    bool now = false;
    switch (c.moment) {
    case Moment::IntroFade:
        now = presents == 20;
        break;
    case Moment::Title:
        now = script_now() >= 7000;
        break;
    case Moment::Game:
        now = game_presents == 5;
        break;
    case Moment::Entry:
        now = in_the_entry();
        break;
    case Moment::Save:
        if (in_the_entry() && !entry_answered) {
            entry_answered = true;
            script_key(script_now() + 100, SDLK_SPACE, true);
            file_calls_start(raise_end_request);
        }
        break;
    }
    if (now) {
        script_on_present(nullptr);
        raise_end_request();
    }
}

// Runs the whole program in a child, from a scratch folder holding the
// lowly table, with the start press and Play scripted when the moment lies
// beyond the title; gives back how it ended and the table file after.
ChildResult end_the_program_at(EndCase c, std::string* table_after)
{
    ScratchDir dir;
    EXPECT_TRUE(write_high_scores(lowly_table()));
    ChildResult r = run_in_child([c] {
        alarm(20);  // a program that never ends is ended by SIGALRM instead
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        script_reset(0);
        script_set_time_limit(120000);
        end_case = c;
        if (c.moment >= Moment::Game) {
            script_button(100, BUTTON_START, true);
            script_button(150, BUTTON_START, false);
            script_key(11000, SDLK_SPACE, true);
            script_key(11100, SDLK_SPACE, false);
        }
        script_on_present(end_at_the_moment);
        std::atexit(report_sdl_state);
        std::exit(run_program());
    });
    *table_after = read_file(HIGH_SCORE_FILE);
    EXPECT_NE(access("brax-hiscore.dat.tmp", F_OK), 0) << "no temporary file left behind";
    return r;
}

}  // namespace

TEST(EndRequest, EndsThroughTheExitHandlerWithTheNegatedSignalOnEveryScreen)
{
    const struct {
        const char* where;
        Moment moment;
    } moments[] = {{"in the intro's fade", Moment::IntroFade},
                   {"at the title", Moment::Title},
                   {"in a game", Moment::Game},
                   {"in the initials entry", Moment::Entry}};
    for (const auto& m : moments) {
        for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " " + m.where);
            std::string table;
            ChildResult r = end_the_program_at({m.moment, sig}, &table);
            EXPECT_TRUE(r.exited) << "ended by signal " << -r.status;
            EXPECT_EQ(r.status, (-sig) & 255) << r.err;  // 241, 255, 254
            EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << "the exit handler shut SDL down: " << r.err;
            EXPECT_EQ(table, table_bytes(lowly_table())) << "the table on disk is the one the game found";
        }
    }
}

TEST(EndRequest, DuringASaveLetsTheSaveCompleteFirst)
{
    std::string table;
    ChildResult r = end_the_program_at({Moment::Save, SIGTERM}, &table);
    EXPECT_TRUE(r.exited) << "ended by signal " << -r.status;
    EXPECT_EQ(r.status, (-SIGTERM) & 255) << r.err;
    HighScoreTable saved = lowly_table();
    for (int i = HIGH_SCORE_ROWS - 1; i > 0; i--)
        saved[i] = saved[i - 1];
    saved[0] = HighScoreEntry{{'A', 'A', 'A', 0}, 0};
    EXPECT_EQ(table, table_bytes(saved)) << "the new table, whole";
}

// ---- the exit's watchdog ------------------------------------------------

namespace {

// Runs after the exit handler and never returns, as SDL's shutdown did on
// a display that had gone away.
void block_forever()
{
    for (;;)
        pause();
}

}  // namespace

TEST(ExitWatchdog, EndsAnExitThatBlocksWithTheStatusExitWasGiven)
{
    const struct {
        const char* how;
        int sig;           // raised at the first present; 0 for none
        ScratchData data;  // the program runs in a scratch folder with the data or with nothing
        bool hold_escape;  // the player quits at the title
        int status;
    } cases[] = {
        {"a request to end", SIGTERM, ScratchData::Linked, false, 241},
        {"a crash", SIGSEGV, ScratchData::Linked, false, 245},
        {"a picture that is missing", 0, ScratchData::None, false, 1},
        {"the player's quit", 0, ScratchData::Linked, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ScratchDir dir(c.data);
        ChildResult r = run_in_child([&c] {
            // Replaced by the watchdog's alarm once the exit begins: without
            // one, this ends the child with SIGALRM.
            alarm(10);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            script_reset();
            script_set_time_limit(600000);
            script_hold_key(SDLK_ESCAPE, c.hold_escape);
            if (c.sig != 0) {
                signal_at_first_present = c.sig;
                script_on_present(raise_at_present);
            }
            std::atexit(block_forever);
            std::atexit(report_sdl_state);  // runs first: atexit's order is the reverse
            std::exit(run_program());
        });
        EXPECT_TRUE(r.exited) << "ended by signal " << -r.status << ": " << r.err;
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << "the exit handler ran first: " << r.err;
    }
}
