// fade.h -- time-driven fades to and from black, and cross-fades
#pragma once
#include <SDL/SDL.h>

// Fades source in out of black (direction 0) or out into black (any other
// direction) on target over the given whole seconds. Source may be the
// target itself: the screen's current contents are faded. Blocks.
void fade(SDL_Surface* target, SDL_Surface* source, int seconds, int direction);

// Blends the full-screen picture from into to on target over the given
// seconds. Blocks. Leaves to with SDL_SRCALPHA and the last alpha used.
void cross_fade(SDL_Surface* target, SDL_Surface* from, SDL_Surface* to, int seconds);
