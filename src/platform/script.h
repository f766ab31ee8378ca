// script.h -- scripting the headless platform: virtual clock, events, keys
//
// Only tests and tools link this (with sys_script.cpp). The virtual clock
// starts at 0 and moves only by sys_delay, script_advance and the flip
// cost; scripted events become pending when the clock reaches their time,
// and a key event changes the key state at that moment, as SDL's pump does.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>
#include <string>

// Forgets every scripted event, releases every key, sets the clock to
// start_ms and the flip cost to 0, clears counters, injected faults,
// the launcher and the time limit and removes the scripted joystick. The pad translation
// above the backend keeps its state: callers that start afresh call
// pad_reset (pad.h) too.
void script_reset(uint32_t start_ms = 0);

// The virtual clock, in milliseconds.
uint32_t script_now();
void script_advance(uint32_t ms);

// Queues an event that becomes pending at virtual time at_ms (now if
// at_ms is in the past). Events due at the same time keep their order.
void script_event(uint32_t at_ms, const SDL_Event& event);
void script_key(uint32_t at_ms, SDLKey key, bool down);
void script_button(uint32_t at_ms, int button, bool down);
void script_quit(uint32_t at_ms);
// Joystick 0's hat 0 (SDL_HAT_ bits) or an axis (-32768 to 32767) moves.
void script_hat(uint32_t at_ms, uint8_t value, int hat = 0);
void script_axis(uint32_t at_ms, int axis, int16_t value);

// Joystick 0 as SDL would present it (numbers of buttons, axes and hats),
// which decides its layout (pad.h); after a reset there is none, so
// joystick events keep the handheld's raw numbering.
void script_pad(int buttons, int axes, int hats);

// Holds or releases a key at once, without an event (for a key held
// through a stretch of frames).
void script_hold_key(SDLKey key, bool held);

// Events scripted but not yet polled (due or not).
int script_pending();

// Milliseconds each flip takes on the virtual clock (a display that
// needs time to show a frame); 0 by default.
void script_set_flip_cost(uint32_t ms);

// Number of flips since the last reset, and the virtual time of the
// last one.
int script_flips();
uint32_t script_last_flip_ms();

// Called with the surface at every flip, before the clock moves
// (screenshots, frame checks); null to remove.
void script_on_flip(void (*hook)(SDL_Surface* surface));

// Makes the next display-mode request fail, as a refused mode would.
void script_refuse_video_mode(bool refuse);

// The launcher the exit hands over to (sys_launcher): path, started from
// dir. The game's own (ending.h) until the next reset.
void script_set_launcher(const char* dir, const char* path);

// Ends any loop that waits on the clock: once the clock passes limit_ms,
// the next sys_delay or flip calls std::exit(status); a non-zero status
// is explained by a line on stderr naming the limit, status 0 (a planned
// end, as the replay tool uses it) ends quietly. While a limit is set, a
// loop that reads the clock a million times without it moving (one that
// never waits, flips or delays) is ended the same way, with status 97
// when status is 0. 0 as limit_ms turns both off. Guards tests against a
// screen or game that never returns.
void script_set_time_limit(uint32_t limit_ms, int status = 97);
