// drawform.h -- faster forms of the pictures that never change once loaded
//
// The screen is drawn many times a frame from a few mostly transparent
// pictures (the sprites, the score-line overlay). Such a picture can be
// given a drawing form: run-length encoded copies of its visible areas,
// which blit_region draws onto the screen in its place (the same screen
// pixels for a fraction of the work), and the bytes of every copy_region
// made of it (the craft's collision mask, asked for every frame). The
// picture itself stays as loaded for the collision pass.
#pragma once
#include <SDL/SDL.h>

// Gives picture a drawing form, cut into cells cell_w pixels wide (a
// sheet's frames, drawn one at a time); sprite marks the run-long sprite
// images. Without a 16-bit display, or when a piece cannot be made, the
// picture keeps none and is drawn plain. Called by surface.cpp's loading.
void add_drawing_form(SDL_Surface* picture, int cell_w, bool sprite);

// Frees the form of picture, if it has one (before the picture is freed).
void free_drawing_form(SDL_Surface* picture);

// Frees the forms of the sprite images, also of sprites whose handles have
// been replaced since they were loaded.
void free_sprite_forms();

// Blits the from rectangle of picture onto the screen at to through its
// drawing form; stores SDL's result (0 or -1) in *result. False, with
// nothing drawn, when picture has no form. Called by blit_region.
bool blit_drawing_form(SDL_Surface* picture, const SDL_Rect& from, const SDL_Rect& to, int* result);

// Fills copy, a w x h 32-bit surface, with the bytes kept for the
// rectangle (x, y, w, h) of picture; false when none are kept.
bool fill_kept_copy(SDL_Surface* picture, int x, int y, int w, int h, SDL_Surface* copy);

// Keeps the bytes of copy as the rectangle (x, y, w, h) of picture, when
// picture has a drawing form. Called by copy_region after SDL's blend.
void keep_copy(SDL_Surface* picture, int x, int y, int w, int h, SDL_Surface* copy);
