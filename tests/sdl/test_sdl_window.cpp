// test_sdl_window.cpp -- the game's SDL backend and its window: the title
// and icon it opens with, and the keys it keeps for itself
//
// This program links the game's own SDL backend (sys_sdl.cpp), starts as
// the game does (start_program), and puts in front of SDL these
// definitions of the SDL calls the backend makes for its window: each is
// noted, then passed on to SDL's own (dlsym(RTLD_NEXT)).
// SDL runs under its dummy video driver, where the window's title can be
// read back but its icon and full-screen state cannot.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "platform/script_events.h"
#include "program.h"

namespace {

// The window calls, in the order the backend made them.
std::vector<std::string> window_calls;
int icon_w = 0, icon_h = 0;
bool icon_alpha = false, icon_mask = false;

template <typename F> F sdl_own(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

}  // namespace

extern "C" void SDL_WM_SetCaption(const char* title, const char* icon)
{
    window_calls.push_back(std::string("caption ") + (title ? title : "(none)") + " / " +
                           (icon ? icon : "(none)"));
    sdl_own<void (*)(const char*, const char*)>("SDL_WM_SetCaption")(title, icon);
}

extern "C" void SDL_WM_SetIcon(SDL_Surface* icon, Uint8* mask)
{
    window_calls.push_back("icon");
    icon_w = icon ? icon->w : 0;
    icon_h = icon ? icon->h : 0;
    icon_alpha = icon && icon->format->Amask != 0;
    icon_mask = mask != nullptr;
    sdl_own<void (*)(SDL_Surface*, Uint8*)>("SDL_WM_SetIcon")(icon, mask);
}

extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    window_calls.push_back("mode");
    return sdl_own<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode")(width, height, bpp, flags);
}

extern "C" int SDL_WM_ToggleFullScreen(SDL_Surface* surface)
{
    window_calls.push_back("toggle");
    return sdl_own<int (*)(SDL_Surface*)>("SDL_WM_ToggleFullScreen")(surface);
}

namespace {

class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static bool up = false;
        if (!up) {
            window_calls.clear();
            // As the game starts; a failure ends the program.
            start_program();
            opened_with = window_calls;
            up = true;
        }
        // Whatever the dummy driver queued when the mode was set.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        window_calls.clear();
    }

    static std::vector<std::string> opened_with;
};
std::vector<std::string> SdlWindow::opened_with;

}  // namespace

TEST_F(SdlWindow, TheWindowOpensWithItsTitleAndIcon)
{
    const std::vector<std::string> order = {"caption brax / brax", "icon", "mode"};
    EXPECT_EQ(opened_with, order)
        << "title and icon are given before the mode, so the window opens with them";
    char* title = nullptr;
    char* icon_title = nullptr;
    SDL_WM_GetCaption(&title, &icon_title);
    EXPECT_STREQ(title, "brax");
    EXPECT_STREQ(icon_title, "brax");
    // The desktop icon at 32 x 32, shaped by its own alpha channel.
    EXPECT_EQ(icon_w, 32);
    EXPECT_EQ(icon_h, 32);
    EXPECT_TRUE(icon_alpha);
    EXPECT_FALSE(icon_mask);
}

// The game is played with the keys and the pad: no mouse pointer over it.
TEST_F(SdlWindow, TheMousePointerIsHiddenFromTheStartOn)
{
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(SdlWindow, TheFullScreenKeysSwitchTheWindowAndNeverReachTheGame)
{
    const struct {
        const char* what;
        SDL_Event event;
        bool reaches_game;
    } events[] = {
        {"F11 pressed", key_event(SDLK_F11, true, KMOD_NONE), false},
        {"a letter pressed", key_event(SDLK_a, true, KMOD_NONE), true},
        {"F11 released", key_event(SDLK_F11, false, KMOD_NONE), false},
        {"Alt+Enter pressed", key_event(SDLK_RETURN, true, KMOD_LALT), false},
        {"Enter released while Alt is held", key_event(SDLK_RETURN, false, KMOD_LALT), false},
        {"Enter alone pressed", key_event(SDLK_RETURN, true, KMOD_NONE), true},
        {"Alt+keypad Enter pressed", key_event(SDLK_KP_ENTER, true, KMOD_RALT), false},
        {"Space released", key_event(SDLK_SPACE, false, KMOD_NONE), true},
    };
    std::vector<std::string> want;
    for (const auto& e : events) {
        SDL_Event copy = e.event;
        ASSERT_EQ(SDL_PushEvent(&copy), 0) << e.what << ": " << SDL_GetError();
        if (e.reaches_game)
            want.push_back(e.what);
    }
    // Whatever comes out, by the event it matches.
    std::vector<std::string> got;
    SDL_Event out;
    while (sys_poll_event(&out)) {
        std::string name = "an event of type " + std::to_string(out.type);
        for (const auto& e : events)
            if (out.type == e.event.type && out.key.keysym.sym == e.event.key.keysym.sym &&
                out.key.keysym.mod == e.event.key.keysym.mod)
                name = e.what;
        got.push_back(name);
    }
    EXPECT_EQ(got, want);
    // One switch for each of the three presses.
    EXPECT_EQ(window_calls, std::vector<std::string>(3, "toggle"));
}
