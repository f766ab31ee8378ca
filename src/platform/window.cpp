// window.cpp -- the desktop window's keys (window.h)
#include "platform/window.h"

WindowKey window_key(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return WindowKey::Pass;
    // SDL_Event is a union, so key may be read only after the type check above.
    const SDL_keysym& key = event.key.keysym;
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    if (key.sym != SDLK_F11 && !(enter && (key.mod & KMOD_ALT)))
        return WindowKey::Pass;
    // Toggling on the release too would switch straight back.
    return event.type == SDL_KEYDOWN ? WindowKey::Toggle : WindowKey::Swallow;
}
