// test_window.cpp -- which events the desktop window keeps for itself
#include <gtest/gtest.h>

#include "platform/window.h"
#include "platform/script_events.h"

// Pins down how window_key sorts an SDL event into Toggle, Swallow or Pass, using events built by
// key_event. One test walks a table of key presses and releases. The other puts different event
// types on a key event and expects Pass for each.
TEST(WindowKey, FullScreenKeysAreTheWindowsAndEveryOtherKeyIsTheGames)
{
    struct Case {
        const char* what;
        Uint8 type;
        SDLKey sym;
        // SDL sets lock bits alongside Alt, so Alt has to be tested as a bit: KMOD_LALT |
        // KMOD_CAPS must still give Toggle.
        int mod;
        // Toggle belongs to the press; its release is Swallow, so one keystroke cannot toggle
        // twice.
        WindowKey want;
    } cases[] = {
        {"F11 pressed", SDL_KEYDOWN, SDLK_F11, KMOD_NONE, WindowKey::Toggle},
        {"F11 released", SDL_KEYUP, SDLK_F11, KMOD_NONE, WindowKey::Swallow},
        {"F11 with Shift and Num Lock", SDL_KEYDOWN, SDLK_F11, KMOD_LSHIFT | KMOD_NUM, WindowKey::Toggle},
        {"left Alt+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, WindowKey::Toggle},
        {"right Alt+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, WindowKey::Toggle},
        {"Alt+keypad Enter", SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT, WindowKey::Toggle},
        {"Alt+Enter with Caps Lock on", SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT | KMOD_CAPS, WindowKey::Toggle},
        {"Enter released while Alt is held", SDL_KEYUP, SDLK_RETURN, KMOD_LALT, WindowKey::Swallow},
        {"Enter alone pressed", SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, WindowKey::Pass},
        {"Enter alone released", SDL_KEYUP, SDLK_RETURN, KMOD_NONE, WindowKey::Pass},
        {"Ctrl+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL, WindowKey::Pass},
        {"Alt+Space", SDL_KEYDOWN, SDLK_SPACE, KMOD_LALT, WindowKey::Pass},
        {"Space", SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, WindowKey::Pass},
        {"Escape", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, WindowKey::Pass},
        {"F10", SDL_KEYDOWN, SDLK_F10, KMOD_NONE, WindowKey::Pass},
        {"F12", SDL_KEYDOWN, SDLK_F12, KMOD_NONE, WindowKey::Pass},
        {"the Alt key itself", SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, WindowKey::Pass},
    };
    // The type is reduced to pressed or not, so rows can hold only SDL_KEYDOWN or SDL_KEYUP.
    for (const Case& c : cases)
        EXPECT_EQ(window_key(key_event(c.sym, c.type == SDL_KEYDOWN, c.mod)), c.want) << c.what;
}

// Only key events are looked at: other events pass whatever bytes share
// the key fields' place in SDL_Event.
TEST(WindowKey, OtherEventsPassEvenWhenTheirBytesReadAsF11)
{
    const Uint8 types[] = {SDL_QUIT,        SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_MOUSEBUTTONDOWN,
                           SDL_ACTIVEEVENT, SDL_VIDEOEXPOSE};
    for (Uint8 type : types) {
        SDL_Event e = key_event(SDLK_F11, true, KMOD_LALT);
        // SDL_Event is a union that starts with type, so this leaves the F11 key bytes in place.
        e.type = type;
        // Without the cast, a Uint8 would print as a character.
        EXPECT_EQ(window_key(e), WindowKey::Pass) << "event type " << int(type);
    }
}
