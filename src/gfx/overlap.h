// overlap.h -- pixel-exact overlap test behind every collision
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// The raw value of pixel (x, y) of a surface of 1 to 4 bytes per pixel
// (0 for other depths). No bounds check, no locking: the caller holds the
// surface locked and passes a pixel inside it.
uint32_t read_pixel(SDL_Surface* surface, int x, int y);

// 1 when sprite a with its top-left corner at (ax, ay) and sprite b at
// (bx, by) have a non-zero pixel on the same screen pixel, else 0.
int sprites_overlap(int ax, int ay, int bx, int by, SDL_Surface* a, SDL_Surface* b);
