// fade.h -- time-driven fades to and from black, and cross-fades
#pragma once
#include <SDL/SDL.h>

// Which way a fade goes.
enum FadeDirection : int {
    FADE_IN = 0,   // out of black into the picture
    FADE_OUT = 1,  // from the picture into black (so does any other value)
};

// The length, in seconds, of every fade the screens run.
constexpr int FADE_SECONDS = 2;

// Fades source in out of black (FADE_IN) or out into black (FADE_OUT) on
// target over the given whole seconds. Source may be the target itself:
// the screen's current contents are faded. Blocks.
void fade(SDL_Surface* target, SDL_Surface* source, int seconds, int direction);

// Blends the full-screen picture from into to on target over the given
// seconds. Blocks. Leaves to with SDL_SRCALPHA and the last alpha used.
void cross_fade(SDL_Surface* target, SDL_Surface* from, SDL_Surface* to, int seconds);
