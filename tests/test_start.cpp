// test_start.cpp -- start-up's exit statuses and messages, and the exit handler
#include <gtest/gtest.h>

#include "frontend/hiscore.h"
#include "game/world.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/ending.h"
#include "platform/pad.h"
#include "program.h"
#include "support/file_calls.h"
#include "support/headless.h"
#include "support/table_support.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

// The wall-clock limit of a child that runs the whole program, in seconds.
// It is there to end a hang alone: the scripted clock's time limit and its
// stall check end a screen that never returns within seconds. So it leaves
// the margin an emulator needs (armhf under qemu, with every core of the
// machine busy, takes over 20 s for a child that takes one here).
constexpr unsigned CHILD_HANG_LIMIT_S = 120;

// Runs after the exit handler (atexit runs handlers in reverse order of
// registration, and this one is registered before run_program's).
static void report_sdl_state()
{
    std::fprintf(stderr, "[SDL %s]", SDL_WasInit(SDL_INIT_VIDEO) ? "up" : "down");
}

// The start of a child that runs the whole program: its wall-clock limit
// (an alarm, so a program or handler that never ends is ended by SIGALRM
// instead of hanging the suite), SDL's dummy drivers, a fresh script and
// pad translation, and the scripted clock's time limit of limit_ms.
static void start_program_child(uint32_t limit_ms = 600000)
{
    alarm(CHILD_HANG_LIMIT_S);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    script_reset();
    pad_reset();
    script_set_time_limit(limit_ms);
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
        pad_reset();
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
        pad_reset();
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

int signal_at_first_flip = 0;

void raise_at_flip(SDL_Surface*)
{
    script_on_flip(nullptr);
    raise(signal_at_first_flip);
}

// Runs the whole program in a child, from a scratch folder with the data
// tree, and raises sig at its first flip (the title's first picture),
// after the title sequence has loaded the fonts, sprites and sounds.
ChildResult crash_at_first_flip(int sig, void (*after_exit_handler)())
{
    ScratchDir dir;
    return run_in_child([sig, after_exit_handler] {
        start_program_child();
        signal_at_first_flip = sig;
        script_on_flip(raise_at_flip);
        std::atexit(after_exit_handler);
        std::exit(run_program());
    });
}

}  // namespace

TEST(FatalSignal, EndsThroughTheExitHandlerWithTheNegatedSignalAsStatus)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        ChildResult r = crash_at_first_flip(sig, report_sdl_state);
        EXPECT_TRUE(r.exited) << "ended by signal " << -r.status;
        EXPECT_EQ(r.status, (-sig) & 255);  // 245 for SIGSEGV
        EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << "the exit handler shut SDL down: " << r.err;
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
        ChildResult r = crash_at_first_flip(first, report_then_crash_again);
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
int game_flips = 0;
bool entry_answered = false;

void raise_end_request() { raise(end_case.sig); }

// The entry screen has made room for the new row: row 1 now repeats row 0
// (the table's names are all different before).
bool in_the_entry() { return std::memcmp(&high_scores[0], &high_scores[1], sizeof(HighScoreEntry)) == 0; }

// At each flip of the whole program: plays on to the moment, then
// raises the signal there (or, for a save, inside the save's fsync).
void end_at_the_moment(SDL_Surface*)
{
    const EndCase& c = end_case;
    static int flips = 0;
    flips++;
    if (game.level == 1 && ++game_flips == 1 && c.moment >= Moment::Entry) {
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
        now = flips == 20;
        break;
    case Moment::Title:
        now = script_now() >= 7000;
        break;
    case Moment::Game:
        now = game_flips == 5;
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
        script_on_flip(nullptr);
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
        start_program_child(120000);
        end_case = c;
        if (c.moment >= Moment::Game) {
            script_button(100, BUTTON_START, true);
            script_button(150, BUTTON_START, false);
            script_key(11000, SDLK_SPACE, true);
            script_key(11100, SDLK_SPACE, false);
        }
        script_on_flip(end_at_the_moment);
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
            EXPECT_NE(r.err.find("[SDL down]"), std::string::npos)
                << "the exit handler shut SDL down: " << r.err;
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

namespace {

int first_request = 0;
int second_request = 0;

// Raises both requests inside one flip, before its safe point.
void raise_two_requests(SDL_Surface*)
{
    script_on_flip(nullptr);
    raise(first_request);
    raise(second_request);
}

}  // namespace

TEST(EndRequest, TheFirstOfTwoBeforeTheNextSafePointDecidesTheStatus)
{
    const struct {
        int first, second;
        int status;
    } cases[] = {
        {SIGTERM, SIGINT, 241},
        {SIGINT, SIGTERM, 254},
        {SIGHUP, SIGINT, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second));
        ScratchDir dir;
        ChildResult r = run_in_child([&c] {
            start_program_child();
            first_request = c.first;
            second_request = c.second;
            script_on_flip(raise_two_requests);
            std::atexit(report_sdl_state);
            std::exit(run_program());
        });
        EXPECT_TRUE(r.exited) << "ended by signal " << -r.status;
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("[SDL down]"), std::string::npos) << "the exit handler ran: " << r.err;
    }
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
        int sig;           // raised at the first flip; 0 for none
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
            // Its alarm is replaced by the watchdog's once the exit begins:
            // without one, it ends the child with SIGALRM.
            start_program_child();
            script_hold_key(SDLK_ESCAPE, c.hold_escape);
            if (c.sig != 0) {
                signal_at_first_flip = c.sig;
                script_on_flip(raise_at_flip);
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

TEST(ExitWatchdog, TheLauncherOutlivesIt)
{
    ScratchDir dir;
    // A launcher that runs past the watchdog's grace, then says where it
    // ran: a watchdog alarm still pending at the hand-over would end it by
    // SIGALRM first.
    const std::string launcher_dir = dir.path() + "/launcher";
    const std::string launcher = launcher_dir + "/menu";
    ASSERT_TRUE(std::filesystem::create_directory(launcher_dir));
    ASSERT_TRUE(write_file(launcher, "#!/bin/sh\nsleep " + std::to_string(EXIT_GRACE_S + 1) +
                                         "\npwd\necho launcher ended\n"));
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    ChildResult r = run_in_child([&launcher_dir, &launcher] {
        start_program_child();
        script_hold_key(SDLK_ESCAPE, true);  // the player quits at the title
        script_set_launcher(launcher_dir.c_str(), launcher.c_str());
        std::exit(run_program());
    });
    EXPECT_TRUE(r.exited) << "the launcher ended by signal " << -r.status << ": " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string said = std::filesystem::canonical(launcher_dir).string() + "\nlauncher ended\n";
    ASSERT_GE(r.out.size(), said.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - said.size()), said) << "it ran in its own folder, to its end";
}
