// game.h -- one whole game: levels, the frame loop, the pictures around it
#pragma once
#include <cstdint>

constexpr uint32_t GAME_FRAME_MS = 20;
constexpr unsigned LEVEL_SEED = 1337;

// Plays one game from level 1 with 3 lives until the lives run out or the
// player quits from the pause menu, then runs the high-score check.
// Returns 0. Called by the top-level flow when Play is chosen.
int run_game();
