// perf_support.h -- the worst-case game frame, and the same frame drawn the
// straightforward way; shared by the pixel-identity test and the benchmarks
// (bench/ compiles this file too)
#pragma once
#include <SDL/SDL.h>
#include <array>
#include <cstdint>

#include "game/world.h"

// The craft thrusts in the worst-case frame (the thrust flag of its last
// input step), so thrust_sound has work too.
constexpr int WORST_FRAME_THRUST = 1;

// Builds the busiest frame a game shows, with the game's own functions on
// the pictures already loaded (the sprites and the fonts): level 9, that
// is ten aliens, all awake and thinking this frame, one of them exploding;
// all 26 power items; six live bullets, four of the craft's and two of
// the gunners'; the craft thrusting along heading 3. Nothing touches
// anything, so the frame can be replayed from the same state forever.
// Needs the screen; leaves the world in that state and the clock at the
// moment of the frame, and returns a copy of the state for restoring it.
GameState build_worst_frame();

// Puts the world back to a state from build_worst_frame and restarts the
// random sequence, so that the next frame repeats the first exactly.
void restore_frame(const GameState& state);

// The same variant with the craft itself exploding (its explosion frame
// drawn in place of the craft), as after a hit.
GameState build_worst_frame_craft_exploding();

// The same with sprites cut by the screen's right and bottom edges (the
// craft, aliens, the explosion, shots), where every picture is clipped.
GameState build_edge_frame();

// The pictures of a frame loaded the straightforward way: IMG_Load and
// SDL_DisplayFormat (background) or SDL_DisplayFormatAlpha (overlay and
// sprites), and the normal font sheet keyed on black with no further
// storage choice.
struct PlainPictures {
    SDL_Surface* background;
    SDL_Surface* hud;
    SDL_Surface* power;
    SDL_Surface* bullet;
    SDL_Surface* explode;
    SDL_Surface* player;
    std::array<SDL_Surface*, 3> aliens;
    SDL_Surface* font;
};

// Loads them from data/ (relative to the working directory); a picture that
// cannot be loaded is left null, and all_loaded says so.
PlainPictures load_plain_pictures();
bool all_loaded(const PlainPictures& pictures);
void free_plain_pictures(PlainPictures& pictures);

// Draws the world onto the screen as the game's frame does (the same
// pictures at the same places in the same order, the same score line), but
// with one plain SDL_BlitSurface per picture or glyph. Unlike draw_craft
// it never advances the craft's explosion: it only draws.
void draw_plain_frame(const PlainPictures& pictures);

// A copy of the screen's pixels, row by row without padding.
struct ScreenBytes {
    int w = 0, h = 0, bytes_per_pixel = 0;
    std::array<uint8_t, 320 * 240 * 4> bytes{};
};
ScreenBytes grab_screen();
