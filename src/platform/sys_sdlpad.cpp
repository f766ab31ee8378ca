// sys_sdlpad.cpp -- the SDL backend's game controllers on sdl12-compat, asked of SDL2 through dlopen
//
// Part of the desktop, Windows and handheld SDL backend (linked with sys_sdl.cpp;
// the web backend, sys_web.cpp, has SDL2 linked in and asks it directly).
// On a desktop, SDL 1.2 is sdl12-compat, which runs on SDL2 and can
// present a pad that SDL2's controller database knows in one standard
// layout. Two things keep that
// from working by a setting alone (measured with sdl12-compat 1.2.60 on
// SDL2 2.26.5): with SDL12COMPAT_USE_GAME_CONTROLLERS=1 sdl12-compat lists
// only the pads SDL2 knows, so any other pad would vanish; and it never
// starts SDL2's game-controller subsystem, without which SDL2 sends no
// controller events, so even a known pad would stay silent. sys_pad_setup
// therefore asks SDL2 itself, in this process, before SDL 1.2 starts.
#include "platform/sys.h"
#include "platform/sdl2.h"

namespace {

constexpr uint32_t SDL2_INIT_GAMECONTROLLER = 0x2000;  // SDL2's SDL_INIT_GAMECONTROLLER

}  // namespace

void sys_pad_setup()
{
    if (!on_sdl12_compat())
        return;
    // The library sdl12-compat itself loads at SDL_Init: the same copy, so
    // what is started here is what SDL 1.2 runs on. It stays loaded (and
    // the subsystem started) until SDL_Quit.
    void* sdl2 = open_sdl2();
    if (!sdl2)
        return;
    auto init_subsystem = reinterpret_cast<int (*)(uint32_t)>(sdl2_function(sdl2, "SDL_InitSubSystem"));
    auto joysticks = reinterpret_cast<int (*)()>(sdl2_function(sdl2, "SDL_NumJoysticks"));
    auto is_controller = reinterpret_cast<int (*)(int)>(sdl2_function(sdl2, "SDL_IsGameController"));
    if (!init_subsystem || !joysticks || !is_controller)
        return;
    if (init_subsystem(SDL2_INIT_GAMECONTROLLER) != 0)
        return;
    // Joystick 0 of SDL 1.2 is SDL2's device 0 either way.
    if (joysticks() > 0 && is_controller(0))
        set_default("SDL12COMPAT_USE_GAME_CONTROLLERS", "1");
}
