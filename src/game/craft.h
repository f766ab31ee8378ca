// craft.h -- the player's craft: steering, movement, drawing, loss, reset
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

constexpr int CRAFT_MAX_SPEED = 4;  // pixels per frame, each axis
constexpr uint32_t FIRE_INTERVAL_MS = 100;
constexpr int CRAFT_EXPLOSION_FRAMES = 5;
constexpr uint32_t CRAFT_FIRST_FRAME_MS = 30;  // explosion frame 0
constexpr uint32_t CRAFT_FRAME_MS = 130;       // explosion frames 1 to 4
constexpr int CRAFT_TOP = 10;                  // the craft never stands above

// The craft's input step, once per game frame while it is not exploding:
// turns, thrust, brake and fire from the held keys and the last-event
// record. Returns the thrust flag (1 when thrust was applied).
int steer_craft(const uint8_t* keys, const SDL_Event& event);

// The craft's movement step, after steer_craft: clamp, move, wrap.
void move_craft();

// Starts the thrust sound in one frame and cuts it in the next while the
// flag is 1. Every game frame.
void thrust_sound(int thrust);

// Draws the craft (or its explosion frame) at (x, y) and advances the
// explosion; runs reset_craft when the explosion has ended.
void draw_craft(int x, int y, int heading);

// The craft is hit: one life less and the explosion starts. Nothing while
// it already explodes. Called by the collision pass.
void destroy_craft();

// Puts the craft at the centre, at rest, facing up, frees every alien slot
// and spawns a new wave. At every level start and after an explosion.
void reset_craft();
