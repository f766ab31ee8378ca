// sdl2.h -- the SDL2 beneath sdl12-compat, reached in this process through dlopen
//
// On a desktop and the handheld SDL 1.2 is sdl12-compat, which loads SDL2
// at SDL_Init and hides it. The SDL backend's parts that need what SDL 1.2
// has no call for (game controllers, the display's usable area, the
// window's frame) open the same copy by name and ask it: what they start
// or change is what SDL 1.2 runs on. Included by sys_sdlpad.cpp and
// sys_desktop.cpp.
#pragma once
#include <SDL/SDL.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The copy of SDL2 that sdl12-compat itself loads, looked up the way it
// looks: SDL2.dll from the program's folder on Windows. Stays loaded.
#ifdef _WIN32
inline void* open_sdl2() { return reinterpret_cast<void*>(LoadLibraryA("SDL2.dll")); }
inline void* sdl2_function(void* sdl2, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(sdl2), name));
}
// SDL2 and sdl12-compat read their settings from the process's
// environment block, which the C library's setenv does not reach.
// env_value is "" for a variable that is not set (or, on Windows, is
// longer than any setting here).
inline bool env_is_set(const char* name) { return GetEnvironmentVariableA(name, nullptr, 0) != 0; }
inline void set_env(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }
inline std::string env_value(const char* name)
{
    char value[64] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n < sizeof value ? value : "";
}
#else
inline void* open_sdl2() { return dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL); }
inline void* sdl2_function(void* sdl2, const char* name) { return dlsym(sdl2, name); }
inline bool env_is_set(const char* name) { return std::getenv(name) != nullptr; }
inline void set_env(const char* name, const char* value) { setenv(name, value, 1); }
inline std::string env_value(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
#endif

// Sets name to value unless the player has set it already.
inline void set_default(const char* name, const char* value)
{
    if (!env_is_set(name))
        set_env(name, value);
}

// Whether SDL 1.2 is sdl12-compat: it numbers its own releases from
// 1.2.50 on; SDL 1.2 itself ended at 1.2.15.
inline bool on_sdl12_compat()
{
    const SDL_version* v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

// A function of SDL2's, typed: null when SDL2 is not loaded or lacks it.
template <typename F> F sdl2_call(void* sdl2, const char* name)
{
    return sdl2 ? reinterpret_cast<F>(sdl2_function(sdl2, name)) : nullptr;
}
