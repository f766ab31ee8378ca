// window.h -- the desktop window's keys: full screen on Alt+Enter and F11
#pragma once
#include <SDL/SDL.h>

// What the SDL backend does with one event before the game sees it.
enum class WindowKey {
    Pass,    // an ordinary event: handed to the game
    Toggle,  // F11 or Alt+Enter pressed: switch window and full screen
    Swallow  // the release of one of those keys: dropped
};

// Sorts one event for sys_poll_event of the SDL backend. F11 and Enter
// (main or keypad) with either Alt key held are the window's own keys: the
// game never sees their presses, nor their releases while Alt is still
// held (Enter released after Alt reaches the game as a plain key-up, which
// no screen acts on). Every other event, Enter without Alt included,
// passes. The handheld has neither key, so there this always answers Pass.
WindowKey window_key(const SDL_Event& event);
