// input.h -- the clock, deadlines, frame pacing, random numbers and controls
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// ---- time -------------------------------------------------------------

// The tick count: unsigned 32-bit milliseconds since SDL started.
uint32_t get_ticks();

// Blocks for ms milliseconds. Every wait of the game goes through here.
void delay_ms(uint32_t ms);

// True when the deadline has come: the signed difference now - deadline
// is 0 or more, so a wrap of the tick counter between the two is harmless.
// Used by the fire interval, the alien thinks and the menu's attract timer.
bool deadline_due(uint32_t now, uint32_t deadline);

// Milliseconds a paced frame that started at frame_start still has to
// wait at tick now, for a period of period_ms: frame_start + period - now
// when now is below frame_start + period (unsigned), else 0.
uint32_t frame_wait(uint32_t frame_start, uint32_t now, uint32_t period_ms);

// The frame-pacing idiom: waits out the rest of the period_ms frame that
// began at frame_start. The game passes 20, the menu 40.
void pace_frame(uint32_t frame_start, uint32_t period_ms);

// ---- random numbers ---------------------------------------------------

// The game's own generator: the sequence of the GNU C library's
// srand()/rand() for the same seed, on every target, so a level plays the
// same whatever C library the build has (emscripten's musl draws another
// sequence).

// Seeds the one random sequence, as srand() does (0 counts as 1). The game
// loop calls it with 1337 at every level start.
void seed_random(unsigned seed);

// The next number of the sequence, 0 to 2^31 - 1: what rand() would give.
int random_next();

// An integer from 1 to n inclusive (random_next() % n + 1); n is at least 1.
int random_upto(int n);

// ---- controls ---------------------------------------------------------

// Button numbers of the handheld's pad (joystick 0).
enum PadButton : int {
    BUTTON_UP = 0,       // thrust, selection up, letter up
    BUTTON_LEFT = 2,     // turn anticlockwise
    BUTTON_DOWN = 4,     // brake, selection down, letter down
    BUTTON_RIGHT = 6,    // turn clockwise
    BUTTON_START = 8,    // pause, go on, finish initials, leave leaderboard
    BUTTON_SELECT = 9,   // leave a menu with its first item
    BUTTON_L = 12,       // previous letter
    BUTTON_R = 13,       // next letter; brake
    BUTTON_B = 15,       // choose; fire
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
