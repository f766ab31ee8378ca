// input.cpp -- the clock, deadlines, frame pacing, random numbers and controls
#include "platform/input.h"
#include "platform/pad.h"
#include "platform/sys.h"

#include <cstdlib>

// ---- time -------------------------------------------------------------

uint32_t get_ticks() { return sys_ticks(); }

void delay_ms(uint32_t ms) { sys_delay(ms); }

bool deadline_due(uint32_t now, uint32_t deadline)
{
    return static_cast<int32_t>(now - deadline) >= 0;
}

uint32_t frame_wait(uint32_t frame_start, uint32_t now, uint32_t period_ms)
{
    uint32_t end = frame_start + period_ms;
    return now < end ? end - now : 0;
}

void pace_frame(uint32_t frame_start, uint32_t period_ms)
{
    uint32_t wait = frame_wait(frame_start, get_ticks(), period_ms);
    if (wait > 0)
        delay_ms(wait);
}

// ---- random numbers ---------------------------------------------------

void seed_random(unsigned seed) { std::srand(seed); }

int random_upto(int n) { return std::rand() % n + 1; }

// ---- controls ---------------------------------------------------------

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
