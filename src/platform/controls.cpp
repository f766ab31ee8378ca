// controls.cpp -- the controls: polling events, the key state, what an event means
#include "platform/controls.h"
#include "platform/pad.h"
#include "platform/sys.h"

// Both polling calls go through the pad translation (pad.h), so a game
// controller's events arrive here already as the handheld's buttons.
void poll_into_record(SDL_Event& record)
{
    SDL_Event next;
    if (pad_poll(&next))
        record = next;
}

int poll_event(SDL_Event* event) { return pad_poll(event); }

const uint8_t* key_state() { return sys_key_state(); }

bool button_pressed(const SDL_Event& event, int b)
{
    return event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == b;
}

bool key_pressed(const SDL_Event& event, SDLKey k)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == k;
}

bool quit_requested(const SDL_Event& event) { return event.type == SDL_QUIT; }

bool any_press(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN || event.type == SDL_JOYBUTTONDOWN;
}
