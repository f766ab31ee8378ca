// sys_desktop.cpp -- desktop.h on Linux and Windows: the window sized to the screen, full screen by whole steps
//
// Part of the desktop and Windows SDL backend (with sys_sdl.cpp). SDL 1.2
// has no call for the display's usable area or the window's frame, and
// sdl12-compat takes the window's size from SDL12COMPAT_WINDOW_SCALING,
// which it reads at each SDL_SetVideoMode; so the scale is worked out from
// what SDL2, beneath it, reports (sdl2.h), and handed over in that
// variable. On Linux SDL2 reports the usable area from the window
// manager's _NET_WORKAREA, on Windows from the monitor's work area, in
// real pixels since brax.exe is per-monitor DPI-aware (its manifest).
#include "platform/desktop.h"
#include "platform/fit.h"
#include "platform/sdl2.h"
#include "platform/sleep.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr const char* SCALING = "SDL12COMPAT_WINDOW_SCALING";

// The frame assumed before the window is open, in pixels: both sides
// together, and the title bar with the top and bottom borders. Most
// desktops draw about this much at 100 % (openbox 2 by 24, KDE 0 by 30,
// GNOME 0 by 37, Windows 10 6 by 29 for a window that cannot be resized);
// the real frame, measured once the window is open, corrects the scale
// where the estimate was wrong.
constexpr int FRAME_GUESS_W = 8;
constexpr int FRAME_GUESS_H = 36;

// An X11 window manager says what frame it drew in a property it sets
// once it manages the window; SDL2 learns it from an event. How long the
// window's first moments wait for it, and how often they look, in ms.
// Without a window manager no frame comes, and the window has none.
constexpr uint32_t FRAME_WAIT_MS = 200;
constexpr uint32_t FRAME_LOOK_MS = 10;

// How many of SDL2's window IDs are looked through for sdl12-compat's one
// window (SDL2 numbers its windows from 1).
constexpr uint32_t WINDOW_IDS = 8;

struct Sdl2Rect {  // SDL2's SDL_Rect, which has ints where SDL 1.2's has 16 bits
    int x, y, w, h;
};

struct Frame {
    int top, left, bottom, right;
};

using Window = void*;  // SDL2's SDL_Window*

// The calls of SDL2 used here.
struct Sdl2Video {
    int (*usable_bounds)(int display, Sdl2Rect*);
    int (*display_bounds)(int display, Sdl2Rect*);
    Window (*window_from_id)(uint32_t);
    int (*window_display)(Window);
    int (*borders)(Window, int* top, int* left, int* bottom, int* right);
    void (*set_size)(Window, int w, int h);
    void (*set_position)(Window, int x, int y);
    void (*pump_events)();
    void* (*renderer)(Window);
    void (*logical_size)(void* renderer, int* w, int* h);
    int (*integer_scale)(void* renderer, int enable);
};

// SDL2's calls, or null where SDL 1.2 is not sdl12-compat or its SDL2
// lacks one of them (each is in every SDL2 since 2.0.5).
const Sdl2Video* sdl2_video()
{
    static Sdl2Video v;
    static int loaded = -1;
    if (loaded < 0) {
        void* lib = on_sdl12_compat() ? open_sdl2() : nullptr;
        v.usable_bounds = sdl2_call<decltype(v.usable_bounds)>(lib, "SDL_GetDisplayUsableBounds");
        v.display_bounds = sdl2_call<decltype(v.display_bounds)>(lib, "SDL_GetDisplayBounds");
        v.window_from_id = sdl2_call<decltype(v.window_from_id)>(lib, "SDL_GetWindowFromID");
        v.window_display = sdl2_call<decltype(v.window_display)>(lib, "SDL_GetWindowDisplayIndex");
        v.borders = sdl2_call<decltype(v.borders)>(lib, "SDL_GetWindowBordersSize");
        v.set_size = sdl2_call<decltype(v.set_size)>(lib, "SDL_SetWindowSize");
        v.set_position = sdl2_call<decltype(v.set_position)>(lib, "SDL_SetWindowPosition");
        v.pump_events = sdl2_call<decltype(v.pump_events)>(lib, "SDL_PumpEvents");
        v.renderer = sdl2_call<decltype(v.renderer)>(lib, "SDL_GetRenderer");
        v.logical_size = sdl2_call<decltype(v.logical_size)>(lib, "SDL_RenderGetLogicalSize");
        v.integer_scale = sdl2_call<decltype(v.integer_scale)>(lib, "SDL_RenderSetIntegerScale");
        loaded = v.usable_bounds && v.display_bounds && v.window_from_id && v.window_display && v.borders &&
                 v.set_size && v.set_position && v.pump_events && v.renderer && v.logical_size && v.integer_scale;
    }
    return loaded ? &v : nullptr;
}

// The scale this file chose and handed to sdl12-compat; 0 while it has
// chosen none, and for good when the player set SDL12COMPAT_WINDOW_SCALING.
int chosen_scale = 0;

void choose_scale(int scale)
{
    chosen_scale = scale;
    set_env(SCALING, std::to_string(scale).c_str());
}

// Whether the player's own scale, if any, is a whole number: the window
// then shows whole steps anyway, and so may full screen. A scale such as
// 2.5 the player gets as set, window and full screen.
bool player_scale_is_whole()
{
    if (chosen_scale != 0 || !env_is_set(SCALING))
        return true;
    const double scale = std::atof(env_value(SCALING).c_str());
    return scale <= 0 || scale == std::floor(scale);
}

// sdl12-compat's one window.
Window game_window(const Sdl2Video& v)
{
    for (uint32_t id = 1; id <= WINDOW_IDS; id++)
        if (Window w = v.window_from_id(id))
            return w;
    return nullptr;
}

// The frame around the open window, as the window manager reports it.
Frame frame_of(const Sdl2Video& v, Window window)
{
    for (uint32_t waited = 0;; waited += FRAME_LOOK_MS) {
        v.pump_events();
        Frame f{};
        if (v.borders(window, &f.top, &f.left, &f.bottom, &f.right) == 0 &&
            (f.top != 0 || f.left != 0 || f.bottom != 0 || f.right != 0))
            return f;
        if (waited >= FRAME_WAIT_MS)
            return Frame{};
        sleep_ms(FRAME_LOOK_MS);
    }
}

// In full screen Debian's sdl12-compat shows the picture through SDL2's
// renderer with a logical size, filled at any ratio. The renderer keeps
// to whole steps, centred with black around, once asked; it is asked
// where fit_picture takes whole steps on this screen, and left to fill
// where they would leave the picture under 80 % of the screen's height.
// The window, a whole multiple of the picture, shows the same either way.
// The sdl12-compat built with the game (Windows) lays the picture by
// fit_picture itself, with no logical size: nothing is asked there.
void full_screen_by_whole_steps(const Sdl2Video& v, Window window, int width, int height)
{
    void* renderer = v.renderer(window);
    int logical_w = 0, logical_h = 0;
    if (renderer)
        v.logical_size(renderer, &logical_w, &logical_h);
    Sdl2Rect screen;
    if (logical_w == 0 || v.display_bounds(v.window_display(window), &screen) != 0)
        return;
    const bool whole = !fit_picture(width, height, screen.w, screen.h).smooth && player_scale_is_whole();
    v.integer_scale(renderer, whole ? 1 : 0);
}

}  // namespace

void desktop_before_mode(int width, int height)
{
    const Sdl2Video* v = sdl2_video();
    if (!v || (chosen_scale == 0 && env_is_set(SCALING)))
        return;
    // sdl12-compat opens its window on SDL2's display 0.
    Sdl2Rect area;
    if (v->usable_bounds(0, &area) == 0)
        choose_scale(window_scale(width, height, area.w, area.h, FRAME_GUESS_W, FRAME_GUESS_H));
}

void desktop_after_mode(int width, int height)
{
    const Sdl2Video* v = sdl2_video();
    Window window = v ? game_window(*v) : nullptr;
    if (!window)
        return;
    full_screen_by_whole_steps(*v, window, width, height);
    if (chosen_scale == 0)
        return;
    const Frame f = frame_of(*v, window);
    Sdl2Rect area;
    if (v->usable_bounds(v->window_display(window), &area) != 0)
        return;
    const int frame_w = f.left + f.right, frame_h = f.top + f.bottom;
    const int scale = window_scale(width, height, area.w, area.h, frame_w, frame_h);
    if (scale != chosen_scale) {
        choose_scale(scale);
        v->set_size(window, scale * width, scale * height);
    }
    // SDL2 centres a new window on the whole screen, which may put its
    // frame under a panel; it goes to the middle of the usable area
    // instead, unless the player placed it with SDL 1.2's own variables.
    // SDL2 places a window by the corner of its inside.
    if (env_is_set("SDL_VIDEO_WINDOW_POS") || env_is_set("SDL_VIDEO_CENTERED"))
        return;
    v->set_position(window, area.x + (area.w - scale * width - frame_w) / 2 + f.left,
                    area.y + (area.h - scale * height - frame_h) / 2 + f.top);
}
