// sys.h -- the platform backend: SDL's clock, event queue, key state, display
//
// The only code that reads SDL's clock, event queue and key state. Two
// implementations are chosen at link time: sys_sdl.cpp (the game) and
// sys_script.cpp (tests and tools: a virtual clock, scripted events and
// keys; see script.h). Everything else goes through these calls.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// Milliseconds since SDL started (SDL_GetTicks); wraps after 49.7 days.
uint32_t sys_ticks();

// Blocks for ms milliseconds (SDL_Delay). The scripted clock jumps at once.
void sys_delay(uint32_t ms);

// Takes one pending event into *event; returns 1, or 0 when none is pending
// (SDL_PollEvent).
int sys_poll_event(SDL_Event* event);

// The key-state array indexed by SDLK_ value, 1 while the key is held
// (SDL_GetKeyState(NULL)). Valid until the next call of this module.
const uint8_t* sys_key_state();

// Sets the display mode (SDL_SetVideoMode); null when refused.
SDL_Surface* sys_set_video_mode(int width, int height, int bpp, uint32_t flags);

// Presents the surface (SDL_Flip); returns SDL_Flip's result.
int sys_present(SDL_Surface* surface);
