// controls.h -- the controls: polling events, the key state, what an event means
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// Button numbers of the handheld's pad (joystick 0).
enum PadButton : int {
    BUTTON_UP = 0,      // thrust, selection up, letter up
    BUTTON_LEFT = 2,    // turn anticlockwise
    BUTTON_DOWN = 4,    // brake, selection down, letter down
    BUTTON_RIGHT = 6,   // turn clockwise
    BUTTON_START = 8,   // pause, go on, finish initials, leave leaderboard
    BUTTON_SELECT = 9,  // leave a menu with its first item
    BUTTON_L = 12,      // previous letter
    BUTTON_R = 13,      // next letter; brake
    BUTTON_B = 15,      // choose; fire
};

// Takes at most one pending event into the screen's last-event record;
// the record keeps its content when nothing is pending. A paced screen
// calls it once per frame. An empty record has type SDL_NOEVENT. Both
// polling calls hand out events after the pad translation of pad.h: a
// game controller's buttons, d-pad and stick arrive as PadButton presses.
void poll_into_record(SDL_Event& record);

// Takes the next pending event for a draining screen; 0 when none.
int poll_event(SDL_Event* event);

// The key-state array: entry [SDLK_x] is 1 while the key is held.
const uint8_t* key_state();

// The event is a joystick button-down of button b.
bool button_pressed(const SDL_Event& event, int b);

// The event is a key-down of key k.
bool key_pressed(const SDL_Event& event, SDLKey k);

// The event is a quit request (the window closed).
bool quit_requested(const SDL_Event& event);

// The event is a key-down or a joystick button-down of any key or button.
bool any_press(const SDL_Event& event);
