// game_support.h -- gameplay test fixtures: small sprites, a fresh world,
// and reading back what was drawn on the screen
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

#include "game/world.h"

// The colours of the fixture sprites (R, G, B; every opaque pixel has
// alpha 255, every transparent one is all zero). Each heading of the craft
// sheet and each explosion frame has its own colour so that a test can
// tell from one screen pixel which frame was drawn.
struct Rgb {
    uint8_t r, g, b;
};
Rgb craft_colour(int heading);    // heading 0..15
Rgb explosion_colour(int frame);  // frame 0..5
Rgb alien_colour(int kind);       // kind 0..2
constexpr Rgb BULLET_COLOUR = {248, 248, 0};
constexpr Rgb ITEM_COLOUR = {0, 248, 248};

// Installs the fixture sprites in the sprite handles (freeing any there):
//  player_image   384 x 24, sixteen solid 24 x 24 frames;
//  explode_image  144 x 24, six solid frames;
//  bullet_image   4 x 4 solid;  power_image 14 x 14 solid;
//  alien_images   24 x 24 solid, one colour per kind.
void install_fixture_sprites();

// Replaces one sprite handle by a given surface (freeing the old one).
void replace_sprite(SDL_Surface*& handle, SDL_Surface* image);

// A w x h 32-bit RGBA surface, solid in one colour.
SDL_Surface* solid_sprite(int w, int h, Rgb colour);

// Sets the world to its program-start state and brings the headless
// display up with the clock at start_ms.
void fresh_world(uint32_t start_ms = 1000);

// Every bullet slot spent (life -1), so that fixtures start from an empty
// table instead of the zero-filled program-start slots.
void spend_all_bullets();

// A live bullet in slot, as fire_bullet would leave it.
void place_bullet(int slot, int x, int y, int dx, int dy, int owner);

// An alien in play in slot: kind, position, step; wakes at next_time.
void place_alien(int slot, int kind, int x, int y, int dx = 0, int dy = 0, uint32_t next_time = 0);

// The screen pixel at (x, y) is the colour, as the 16-bit display stores it.
bool screen_shows(int x, int y, Rgb colour);

// Bytes of the whole GameState, for exact comparisons.
bool same_state(const GameState& a, const GameState& b);

// Pixels of the picture at path (only its fully opaque ones, when it has
// alpha) that surface does not show within tolerance on each channel,
// 0..255, with the picture's top-left corner at (x, y) of the surface.
// opaque receives the number of pixels compared. -1 when the picture
// cannot be read.
int picture_mismatches(SDL_Surface* surface, const char* path, int tolerance, int* opaque, int x = 0,
                       int y = 0);

// Every pixel of the surface is 0.
bool all_black(SDL_Surface* surface);
