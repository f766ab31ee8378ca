// events.cpp -- SDL events made by hand (events.h)
#include "support/events.h"

SDL_Event key_event(Uint8 type, SDLKey sym, int mod)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}
