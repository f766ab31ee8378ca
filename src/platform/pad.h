// pad.h -- a game controller's standard layout turned into the handheld's buttons
//
// sdl12-compat can present a pad that SDL2's controller database knows in
// one standard layout (buttons in SDL's game-controller order, the d-pad as
// buttons 11 to 14, the sticks and triggers as axes 0 to 5). The polling
// calls of controls.h pass every event through here before any screen sees it,
// so that such a pad drives every screen as the handheld's own pad does.
// Any other pad keeps its raw button numbers; a hat (d-pad) of any pad
// becomes the direction buttons.
#pragma once
#include <SDL/SDL.h>

#include "platform/sys.h"

// How joystick 0 numbers its buttons.
enum PadLayout : int {
    PAD_RAW = 0,       // the handheld's own numbering (PadButton), or unknown
    PAD_STANDARD = 1,  // SDL's game-controller order, through sdl12-compat
};

// The layout of a pad of this shape. sdl12-compat (1.2.60 on SDL2 2.26)
// gives every pad in the standard layout 22 buttons, 7 axes and no hat,
// whatever the device; every other shape is raw. Called by pad_poll.
PadLayout pad_layout(const PadShape& shape);

// Buttons of the standard layout (SDL_GameControllerButton's order).
enum StandardButton : int {
    STD_A = 0,
    STD_B,
    STD_X,
    STD_Y,
    STD_BACK,
    STD_GUIDE,
    STD_START,
    STD_LEFT_STICK,
    STD_RIGHT_STICK,
    STD_LEFT_SHOULDER,
    STD_RIGHT_SHOULDER,
    STD_DPAD_UP,
    STD_DPAD_DOWN,
    STD_DPAD_LEFT,
    STD_DPAD_RIGHT,
    STD_BUTTONS = 21,  // the last ones: misc, four paddles, touchpad
};

// Axes of the standard layout: the left stick drives the directions; the
// right stick (2, 3) and the triggers (4, 5) are not used.
enum StandardAxis : int { STD_LEFT_X = 0, STD_LEFT_Y = 1 };

// The handheld's button 18, which no screen tests: the standard buttons
// without a role (X, Y, Guide, the stick clicks and the extra ones) press
// it, so they still count as a press (the menu's attract timer) and end a
// held direction in the last-event record as any press does on the
// handheld.
constexpr int PAD_NO_ROLE = 18;

// The stick's dead zone, in SDL axis units (-32768 to 32767): a direction
// goes on when the stick is pushed at least PAD_STICK_ON that way and off
// again when it comes back under PAD_STICK_OFF, so that a stick resting
// near the edge of the dead zone does not chatter.
constexpr int PAD_STICK_ON = 16384;
constexpr int PAD_STICK_OFF = 12288;

// The most events one SDL event can turn into: a hat moving between two
// diagonals releases two directions and presses two.
constexpr int PAD_MAX_EVENTS = 4;

// Translates one polled event into out[0 .. n-1], the events the screens
// see, and returns n (0 when the event means nothing to the game). Keeps
// which control holds which handheld button: a button goes down when its
// first control is pressed and up when its last is released; releases come
// before presses. Non-joystick events pass unchanged. Called by pad_poll;
// tests call it directly.
int pad_translate(const SDL_Event& in, PadLayout layout, SDL_Event out[PAD_MAX_EVENTS]);

// Takes the next translated event into *event (may be null); 1, or 0 when
// none is pending. Polls the backend as often as it must to find one; the
// layout is read from the backend's joystick 0 at the first joystick event.
// The one way controls.h's polling calls reach the event queue.
int pad_poll(SDL_Event* event);

// Forgets the held controls, the events waiting to be handed out and the
// layout, as at program start. Called by tests and tools that start a
// run afresh, with script_reset.
void pad_reset();
