// aliens.h -- the alien waves: spawning, thinking, drawing, being hit
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

enum AlienKind : int32_t {
    Wanderer = 0,  // drifts, now and then a new random heading
    Chaser = 1,    // steers at the craft
    Gunner = 2,    // chases, wanders and fires aimed shots
};

constexpr int ALIEN_TOP = 20;              // no alien stands higher
constexpr uint32_t ALIEN_WAKE_MS = 2000;   // spawn to first think
constexpr uint32_t ALIEN_THINK_MS = 20;    // end of one think to the next
constexpr int ALIEN_EXPLOSION_FRAMES = 5;  // frames 0 to 5 are shown

// The picture of an alien kind; null for a kind outside 0..2 or before
// the sprites are loaded. Drawn by draw_aliens, tested by the collisions.
SDL_Surface* alien_image(int32_t kind);

// Number of aliens in the wave of a level: level + 1, at most the table.
int wave_size(int level);

// Places a new wave in slots 0 .. wave_size - 1. Called by reset_craft.
void spawn_wave();

// One think for every alien that is due: steer by kind, fire, move, wrap,
// advance explosions. Once per frame while the craft is not exploding.
void update_aliens();

// Draws every alien in play, or its explosion frame.
void draw_aliens();

// A bullet of the craft touched alien index: it starts exploding, unless
// it is free or already exploding. Called by the collision pass.
void hit_alien(int index);
