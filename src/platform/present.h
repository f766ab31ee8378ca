// present.h -- skipping the presents a desktop display can do without
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// Longest time, in milliseconds, that a window goes without a present while
// its frames do not change (so it never stays stale for long).
constexpr uint32_t REPRESENT_MS = 250;

// True when the frame on surface must be presented at tick now_ms: its
// pixels differ from the last frame presented, or REPRESENT_MS have passed
// since that one. Remembers the frame whenever it answers true. The title,
// the entry screen and the leaderboard redraw the same picture 60 times a
// second; on a desktop each present costs the display a full upload and
// scale, so the SDL backend skips the unchanged ones.
bool present_wanted(SDL_Surface* surface, uint32_t now_ms);
