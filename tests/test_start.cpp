// test_start.cpp -- start-up's exit statuses and messages, and the exit handler
#include <gtest/gtest.h>

#include "gfx/surface.h"
#include "platform/start.h"
#include "support/headless.h"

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
    char tmpl[] = "/tmp/brax-empty-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string empty = tmpl;
    ChildResult r = run_in_child([empty] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(empty.c_str()) != 0)
            std::exit(90);
        script_reset();
        script_set_time_limit(600000);
        std::atexit(report_sdl_state);
        std::exit(run_program());
    });
    rmdir(empty.c_str());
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
