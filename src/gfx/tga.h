// tga.h -- reader for run-length encoded true-colour TGA files (the font sheets)
#pragma once
#include <SDL/SDL.h>

// Reads a type-10 (run-length true-colour) TGA of 24 or 32 bits per pixel
// into a new 32-bit software surface whose bytes are R, G, B, A. Returns
// null, after a "LoadTargaImage: ..." message on stderr, for any file it
// refuses. Called by read_font_sheet; the caller owns the surface.
SDL_Surface* LoadTargaImage(const char* path);
