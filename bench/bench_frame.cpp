// bench_frame.cpp -- Google Benchmark timings of the game's hot paths
//
// Run by `make bench` from the repository root, headless (SDL's dummy
// drivers) on the scripted clock:
//   GameFrame              the worst-case frame as the game builds it:
//                          updates, collisions, drawing; no flip
//   StraightforwardFrame   the same frame drawn with one plain
//                          SDL_BlitSurface per picture as loaded by
//                          IMG_Load + SDL_DisplayFormat(Alpha)
//   FrameRatio             both, alternating; the counter `ratio` is the
//                          game's time over the straightforward time
//   Flip                SDL_Flip of the screen alone
//   Collisions             the collision pass alone, on the worst case
//   StartupLoading         fonts, sprites, sounds and the high-score table
// Every frame starts from the same worst-case state (a copy of GameState,
// restored inside the timing: about 1.7 KB, the same for both ways).
#include "setup.h"
#include "frontend/hiscore.h"
#include "game/collide.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/sound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <fcntl.h>

namespace {

FrameKit* kit = nullptr;

void BM_GameFrame(benchmark::State& state)
{
    for (auto _ : state) {
        restore_frame(kit->worst);
        game_way_frame(*kit);
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_StraightforwardFrame(benchmark::State& state)
{
    for (auto _ : state) {
        restore_frame(kit->worst);
        straightforward_frame(*kit);
    }
}
BENCHMARK(BM_StraightforwardFrame)->Unit(benchmark::kMicrosecond);

// Alternating the two ways frame by frame lets a noisy machine slow both
// alike; the ratio is what the goal is about.
void BM_FrameRatio(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    clock::duration game_time{}, plain_time{};
    for (auto _ : state) {
        restore_frame(kit->worst);
        auto t0 = clock::now();
        game_way_frame(*kit);
        auto t1 = clock::now();
        restore_frame(kit->worst);
        auto t2 = clock::now();
        straightforward_frame(*kit);
        auto t3 = clock::now();
        game_time += t1 - t0;
        plain_time += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    const double game_us = std::chrono::duration<double, std::micro>(game_time).count() / n;
    const double plain_us = std::chrono::duration<double, std::micro>(plain_time).count() / n;
    state.counters["game_us"] = game_us;
    state.counters["straightforward_us"] = plain_us;
    state.counters["ratio"] = game_us / plain_us;
}
BENCHMARK(BM_FrameRatio)->Unit(benchmark::kMicrosecond);

void BM_Flip(benchmark::State& state)
{
    for (auto _ : state)
        SDL_Flip(screen);
}
BENCHMARK(BM_Flip)->Unit(benchmark::kMicrosecond);

void BM_Collisions(benchmark::State& state)
{
    for (auto _ : state) {
        restore_frame(kit->worst);
        check_collisions();
    }
}
BENCHMARK(BM_Collisions)->Unit(benchmark::kMicrosecond);

// The loaders' progress lines would tear the table apart: stdout and
// stderr go to /dev/null while they run.
struct Silence {
    int out = dup(1), err = dup(2);
    Silence()
    {
        std::fflush(nullptr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~Silence()
    {
        std::fflush(nullptr);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
    }
};

// What the title sequence loads before its first picture. The table is
// read from the scratch directory (written there by the first iteration).
void BM_StartupLoading(benchmark::State& state)
{
    Silence quiet;
    free_sprite_images();
    free_fonts();
    for (auto _ : state) {
        load_fonts();
        load_sprite_images();
        init_sound();
        load_high_scores();
        state.PauseTiming();
        release_sounds();
        free_sprite_images();
        free_fonts();
        state.ResumeTiming();
    }
    // The frames of any later benchmark draw with these.
    load_fonts();
    load_sprite_images();
}
BENCHMARK(BM_StartupLoading)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    kit = &start_bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finish_bench();
    return 0;
}
