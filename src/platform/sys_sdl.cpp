// sys_sdl.cpp -- the platform backend on SDL itself: the game links this one
//
// With sys_sdlpad.cpp, sys_sleep.cpp and sys_disk.cpp on a desktop and the
// handheld, with sys_web.cpp in a web browser (each gives sleep.h).
#include "platform/sys.h"
#include "platform/desktop.h"
#include "platform/ending.h"
#include "platform/sleep.h"
#include "platform/window.h"

#include <SDL/SDL_image.h>

uint32_t sys_ticks() { return SDL_GetTicks(); }

void sys_delay(uint32_t ms)
{
    sleep_ms(ms);
    end_if_requested();
}

// F11 and Alt+Enter switch between the window and full screen here and
// never reach the game (window.h).
int sys_poll_event(SDL_Event* event)
{
    end_if_requested();
    while (SDL_PollEvent(event)) {
        const WindowKey key = window_key(*event);
        if (key == WindowKey::Pass)
            return 1;
        if (key == WindowKey::Toggle)
            SDL_WM_ToggleFullScreen(SDL_GetVideoSurface());
    }
    return 0;
}

const uint8_t* sys_key_state() { return SDL_GetKeyState(nullptr); }

// The window's title and icon are given before the mode is set, so the
// window opens with them. The icon, the desktop icon at 32 x 32, is shaped
// by its alpha channel; without it the window simply has none. On a
// desktop the window's size is chosen around the mode (desktop.h).
SDL_Surface* sys_set_video_mode(int width, int height, int bpp, uint32_t flags)
{
    SDL_WM_SetCaption("brax", "brax");
    if (SDL_Surface* icon = IMG_Load("data/gfx/icon.png")) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
    desktop_before_mode(width, height);
    SDL_Surface* surface = SDL_SetVideoMode(width, height, bpp, flags);
    if (surface)
        desktop_after_mode(width, height);
    return surface;
}

int sys_flip(SDL_Surface* surface)
{
    end_if_requested();
    const int result = SDL_Flip(surface);
    after_flip();
    return result;
}

// An unchanged frame is not sent to the display again (flip.h): the player
// sees the same screen for a fraction of the work.
bool sys_skips_unchanged_frames() { return true; }

void sys_flip_unchanged()
{
    end_if_requested();
    after_flip();
}

Launcher sys_launcher() { return {LAUNCHER_DIR, LAUNCHER_PATH}; }

PadShape sys_pad_shape()
{
    if (SDL_NumJoysticks() < 1 || !SDL_JoystickOpened(0))
        return {-1, -1, -1};
    // The handle start-up opened: SDL hands out the same one again.
    SDL_Joystick* pad = SDL_JoystickOpen(0);
    if (!pad)
        return {-1, -1, -1};
    return {SDL_JoystickNumButtons(pad), SDL_JoystickNumAxes(pad), SDL_JoystickNumHats(pad)};
}
