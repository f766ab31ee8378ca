// sprites.h -- the game's sprite images: the items, bullets, explosions, craft and aliens
#pragma once
#include <SDL/SDL.h>
#include <array>

// Side of one frame of the craft and explosion sheets, in pixels.
constexpr int FRAME_SIZE = 24;

// The sprite images, loaded once by load_sprite_images and freed by the
// exit handler; 32-bit with per-pixel alpha. Null until loaded.
extern SDL_Surface* power_image;                  // one power item
extern SDL_Surface* bullet_image;                 // every bullet
extern SDL_Surface* explode_image;                // 24 x 24 explosion frames side by side
extern SDL_Surface* player_image;                 // 24 x 24 craft frames, one per heading
extern std::array<SDL_Surface*, 3> alien_images;  // by AlienKind

// Loads the seven sprite images (fatal on failure), between the lines
// "Load Images Start" and "Load Images End" on stderr. Called once by the
// title sequence.
void load_sprite_images();

// Frees the seven sprite images and sets the handles to null.
void free_sprite_images();
