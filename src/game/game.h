// game.h -- one whole game: levels, the frame loop, the pictures around it
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

constexpr uint32_t GAME_FRAME_MS = 20;
constexpr unsigned LEVEL_SEED = 1337;

// Plays one game from level 1 with 3 lives until the lives run out or the
// player quits from the pause menu, then runs the high-score check.
// Returns 0. Called by the top-level flow when Play is chosen.
int run_game();

// The pictures of one game, loaded when it starts and freed when it ends.
struct GamePictures {
    SDL_Surface* hud;             // score-line overlay, blended over every frame
    SDL_Surface* background;      // star field, drawn first in every frame
    SDL_Surface* level_complete;  // faded in after each finished level
    SDL_Surface* game_over;       // faded in when the lives run out
};

// Loads the four pictures as run_game does at the start of a game; fatal
// (message, status 1) when one cannot be loaded or converted.
GamePictures load_game_pictures();

// Frees the four pictures and sets them to null.
void free_game_pictures(GamePictures& pictures);

// The steps of one game frame after its input step, as run_game runs them:
// the craft, the bullets and the aliens move unless the craft explodes,
// the thrust sound follows the thrust flag of the last input step, then
// the collision pass. Also called by the benchmarks.
void game_frame_update(int thrust);

// Draws one game frame onto the screen, without flipping it: background,
// items, bullets, aliens, craft (which advances its explosion), overlay,
// score and lives. Also called by the benchmarks.
void game_frame_draw(const GamePictures& pictures);
