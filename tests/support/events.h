// events.h -- SDL events made by hand, for tests that hand them to the
// window's key sorting or to SDL's own queue
#pragma once
#include <SDL/SDL.h>

// A key press (SDL_KEYDOWN) or release (SDL_KEYUP) of sym with the
// modifier bits mod (KMOD_ values) held.
SDL_Event key_event(Uint8 type, SDLKey sym, int mod);
