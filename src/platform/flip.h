// flip.h -- showing a frame: pacing, skipping an unchanged one, the backend's flip
//
// Every frame the screens draw is shown through flip_frame (flip_screen of
// gfx/surface.h calls it); the backend's sys_flip hands it to the display.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// Shortest time, in milliseconds, from one flip to the next: one display
// refresh. On a desktop SDL_Flip returns at once, so an unpaced screen
// would otherwise spin a core.
constexpr uint32_t FLIP_INTERVAL_MS = 16;

// Longest time, in milliseconds, that a window goes without a flip while
// its frames do not change (so it never stays stale for long).
constexpr uint32_t REFLIP_MS = 250;

// True when the frame on surface must be flipped at tick now_ms: its
// pixels differ from the last frame flipped, or REFLIP_MS have passed
// since that one. Remembers the frame whenever it answers true. The title,
// the entry screen and the leaderboard redraw the same picture 60 times a
// second; on a desktop each flip costs the display a full upload and
// scale, so where the backend skips unchanged frames this decides.
bool flip_wanted(SDL_Surface* surface, uint32_t now_ms);

// Shows the frame on surface: when less than FLIP_INTERVAL_MS have passed
// since the previous flip began, first waits out the rest; then, where the
// backend skips unchanged frames (sys_skips_unchanged_frames), leaves out
// a frame flip_wanted does not want, else hands it to sys_flip. Either way
// a safe point for a request to end (ending.h).
void flip_frame(SDL_Surface* surface);
