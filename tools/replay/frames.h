// frames.h -- what a replay sees of the screen: hashes and PNG screenshots
#pragma once
#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;

// FNV-1a, 64 bits, over size bytes, continuing from hash.
uint64_t fnv1a64(const void* bytes, size_t size, uint64_t hash = FNV_OFFSET);

// Continues hash over the visible pixels of a 16-bit surface, row by row
// (the pitch's padding left out), each pixel as its two bytes in memory.
uint64_t hash_pixels(SDL_Surface* surface, uint64_t hash = FNV_OFFSET);

// The largest factor write_png scales a picture by (320 x 240 becomes
// 2560 x 1920).
constexpr int MAX_SHOT_SCALE = 8;

// Writes the surface as an 8-bit RGB PNG (no alpha, no time stamp, so the
// same pixels give the same bytes), each pixel a scale x scale square of
// its colour (1 to MAX_SHOT_SCALE; the handheld's 640 x 480 screenshot is
// scale 2). False, with the reason on stderr, when the file cannot be
// written.
bool write_png(SDL_Surface* surface, const std::string& path, int scale = 1);
