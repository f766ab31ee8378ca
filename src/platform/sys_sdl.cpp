// sys_sdl.cpp -- the platform backend on SDL itself: the game links this one
#include "platform/sys.h"
#include "platform/present.h"

uint32_t sys_ticks() { return SDL_GetTicks(); }

void sys_delay(uint32_t ms) { SDL_Delay(ms); }

int sys_poll_event(SDL_Event* event) { return SDL_PollEvent(event); }

const uint8_t* sys_key_state() { return SDL_GetKeyState(nullptr); }

SDL_Surface* sys_set_video_mode(int width, int height, int bpp, uint32_t flags)
{
    return SDL_SetVideoMode(width, height, bpp, flags);
}

// An unchanged frame is not sent to the display again (see present.h):
// the player sees the same screen for a fraction of the work.
int sys_present(SDL_Surface* surface)
{
    if (!present_wanted(surface, SDL_GetTicks()))
        return 0;
    return SDL_Flip(surface);
}
