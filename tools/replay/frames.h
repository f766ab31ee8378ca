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

// Writes the surface as an 8-bit RGB PNG (no alpha, no time stamp, so the
// same pixels give the same bytes). False, with the reason on stderr, when
// the file cannot be written.
bool write_png(SDL_Surface* surface, const std::string& path);
