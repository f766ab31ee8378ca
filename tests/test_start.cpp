// test_start.cpp -- start-up's exit statuses and messages, and the exit handler
#include <gtest/gtest.h>

#include "gfx/surface.h"
#include "platform/start.h"
#include "support/headless.h"

#include <cstdlib>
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
