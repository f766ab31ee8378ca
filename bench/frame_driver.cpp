// frame_driver.cpp -- runs the worst-case frame both ways for callgrind
//
//   brax-frame-driver [frames [game|straightforward|none]]
//
// Each way runs `frames` times (default 100) from the same state, inside a
// function of its own that callgrind collects alone (make callgrind passes
// --toggle-collect for both), so the inclusive cost of each function over
// the frame count is the instructions per frame. One frame of each way runs
// first outside them, so one-time costs (symbol binding, SDL's blit maps)
// are not counted.
//
// A way named second runs that way's loop alone ("none": only the state
// restores), for a counter of the whole run such as bench/arm-insn.sh's:
// the difference between two frame counts is then the loop's cost.
#include "setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {

__attribute__((noinline)) void measured_game_frame(const FrameKit* kit) { game_way_frame(*kit); }

__attribute__((noinline)) void measured_straightforward_frame(const FrameKit* kit)
{
    straightforward_frame(*kit);
}
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string way = argc > 2 ? argv[2] : "both";
    if (frames < 1 || (way != "both" && way != "game" && way != "straightforward" && way != "none")) {
        std::fprintf(stderr, "usage: brax-frame-driver [frames >= 1 [game|straightforward|none]]\n");
        return 2;
    }
    FrameKit& kit = start_bench();

    restore_frame(kit.worst);
    game_way_frame(kit);
    restore_frame(kit.worst);
    straightforward_frame(kit);

    const bool game = way == "both" || way == "game";
    const bool plain = way == "both" || way == "straightforward";
    for (int i = 0; i < frames; i++) {
        restore_frame(kit.worst);
        if (game)
            measured_game_frame(&kit);
    }
    for (int i = 0; i < frames; i++) {
        restore_frame(kit.worst);
        if (plain)
            measured_straightforward_frame(&kit);
    }
    std::printf("frames %d\n", frames);
    finish_bench();
    return 0;
}
