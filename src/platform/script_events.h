// script_events.h -- SDL events as the player's keyboard and pad make
// them, for the scripted backend (script_key, script_button, ... queue
// them) and for tests that hand one to the code reading events. Test-only:
// the game's own backends get their events from SDL.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// A press (down) or release of key with the modifier bits mod (KMOD_
// values) held.
inline SDL_Event key_event(SDLKey key, bool down, int mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}

// A press (down) or release of the first pad's button.
inline SDL_Event button_event(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<uint8_t>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The first pad's hat number hat moved to value (SDL_HAT_ bits).
inline SDL_Event hat_event(uint8_t value, int hat = 0)
{
    SDL_Event e{};
    e.jhat = SDL_JoyHatEvent{SDL_JOYHATMOTION, 0, static_cast<uint8_t>(hat), value};
    return e;
}

// The first pad's axis moved to value.
inline SDL_Event axis_event(int axis, int16_t value)
{
    SDL_Event e{};
    e.jaxis = SDL_JoyAxisEvent{SDL_JOYAXISMOTION, 0, static_cast<uint8_t>(axis), value};
    return e;
}

// The window's close button, or the system asking the program to quit.
inline SDL_Event quit_event()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}
