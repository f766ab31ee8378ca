// sleep.h -- how the SDL backend (sys_sdl.cpp) waits, by target
//
// Chosen at link time like the rest of the backend: sys_sleep.cpp on a
// desktop and the handheld, sys_web.cpp in a web browser, where a wait is
// also the only moment the browser gets to draw the canvas and hand over
// the player's keys.
#pragma once
#include <cstdint>

// Waits ms milliseconds. Called by sys_delay.
void sleep_ms(uint32_t ms);

// After every flip, whether or not the frame was sent to the display
// (sys_flip, sys_flip_unchanged); makes sure the display gets its turn to
// show the frames.
void after_flip();
