// frame_driver.cpp -- runs the worst-case frame both ways for callgrind
//
//   brax-frame-driver [frames]
//
// Each way runs `frames` times (default 100) from the same state, inside a
// function of its own that callgrind collects alone (make callgrind passes
// --toggle-collect for both), so the inclusive cost of each function over
// the frame count is the instructions per frame. One frame of each way runs
// first outside them, so one-time costs (symbol binding, SDL's blit maps)
// are not counted.
#include "setup.h"

#include <cstdio>
#include <cstdlib>

extern "C" {

__attribute__((noinline)) void measured_game_frame(const FrameKit* kit)
{
    game_way_frame(*kit);
}

__attribute__((noinline)) void measured_straightforward_frame(const FrameKit* kit)
{
    straightforward_frame(*kit);
}

}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    if (frames < 1) {
        std::fprintf(stderr, "usage: brax-frame-driver [frames >= 1]\n");
        return 2;
    }
    FrameKit& kit = start_bench();

    restore_frame(kit.worst);
    game_way_frame(kit);
    restore_frame(kit.worst);
    straightforward_frame(kit);

    for (int i = 0; i < frames; i++) {
        restore_frame(kit.worst);
        measured_game_frame(&kit);
    }
    for (int i = 0; i < frames; i++) {
        restore_frame(kit.worst);
        measured_straightforward_frame(&kit);
    }
    std::printf("frames %d\n", frames);
    finish_bench();
    return 0;
}
