// setup.h -- what the benchmark and the frame driver share: a headless
// display, a scratch working directory, everything a game frame draws
#pragma once
#include "game/game.h"
#include "game/world.h"
#include "support/perf_support.h"

// Both ways of drawing the worst-case frame, ready to run.
struct FrameKit {
    GamePictures game_pictures;    // as run_game loads them
    PlainPictures plain_pictures;  // the straightforward way
    GameState worst;               // the state the frame starts from
};

// Brings SDL up under the dummy drivers with the game's display mode, moves
// into a scratch directory with data/ linked (the high-score file lands
// there, not in the repository), loads the fonts and sprites as the title
// sequence does and the pictures of both ways, and builds the worst-case
// state. Exits with status 1 and a message when something is missing.
FrameKit& start_bench();

// Frees the pictures, leaves and removes the scratch directory.
void finish_bench();

// One worst-case frame without its flip: the game's own steps and
// drawing, or the same steps with the straightforward drawing. The state
// is not restored here.
void game_way_frame(const FrameKit& kit);
void straightforward_frame(const FrameKit& kit);
