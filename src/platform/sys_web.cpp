// sys_web.cpp -- the platform backend's own parts in a web browser (emscripten)
//
// The web build links this with sys_sdl.cpp. There SDL 1.2 is sdl12-compat
// compiled into the program together with SDL2, whose public functions
// carry the prefix SDL2_ so that the two libraries' names do not clash;
// there is no dlopen, so the pad set-up asks SDL2 directly.
//
// Files: the build unpacks data/ into GAME_DIR (its --preload-file), the
// working directory. The high-score table is kept in the browser's
// IndexedDB through emscripten's IDBFS, mounted at SAVE_DIR, and the
// table's name in GAME_DIR is a link to the file there. The save replaces
// the file a link points to and writes its temporary file beside that
// file, so the rename stays inside SAVE_DIR, and IDBFS copies a whole
// folder to IndexedDB in one transaction: the stored table is the old one
// or the new one, never a broken one.
//
// Waits (sleep.h): the browser draws the canvas, fires its timers and hands
// over the keys only between the page's tasks, so the game's waits give it
// its turn (ASYNCIFY unwinds the game's stack to the browser and rewinds it
// later). The program is linked with ASYNCIFY_IGNORE_INDIRECT
// (cmake/web.cmake): only functions with a chain of direct calls to a wait
// can be unwound, so every wait is called directly from here; SDL2's own
// (SDL_Delay, reached through sdl12-compat's function table) are switched
// off by web/pre.js.
#include "platform/sleep.h"
#include "platform/sys.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" {
int SDL2_InitSubSystem(uint32_t flags);
int SDL2_NumJoysticks();
int SDL2_IsGameController(int joystick_index);
}

namespace {

constexpr const char* GAME_DIR = "/brax";
constexpr const char* SAVE_DIR = "/brax/saves";
constexpr uint32_t SDL2_INIT_GAMECONTROLLER = 0x2000;  // SDL2's SDL_INIT_GAMECONTROLLER

// Whether the game waited since the last flip.
bool slept_since_flip = true;

// Copies between SAVE_DIR and IndexedDB: into memory when populate is 1
// (at start), into IndexedDB when 0 (after a save). Returns 1 when done,
// 0 when the browser refused (storage disabled, a private window's quota)
// or gave no answer within 5 s; the game then plays on with its table in
// memory. The wait gives the browser its turn (ASYNCIFY).
// The JavaScript inside EM_ASYNC_JS and EM_ASM is left as written: clang-format
// would split its => and !== tokens.
// clang-format off
EM_ASYNC_JS(int, sync_saves, (const char* dir, int populate), {
    const path = UTF8ToString(dir);
    return await new Promise((resolve) => {
        const timer = setTimeout(() => {
            err('brax: the browser kept the high-score storage waiting; going on without it');
            resolve(0);
        }, 5000);
        FS.syncfs(populate !== 0, (e) => {
            clearTimeout(timer);
            if (e)
                err('brax: the browser refused the high-score storage (' + e + ')');
            resolve(e ? 0 : 1);
        });
    });
});
// clang-format on

}  // namespace

void sys_prepare_files(const char* kept_file)
{
    if (chdir(GAME_DIR) != 0)
        std::perror(GAME_DIR);
    // clang-format off
    EM_ASM({
        const dir = UTF8ToString($0);
        FS.mkdir(dir);
        FS.mount(IDBFS, {}, dir);
    }, SAVE_DIR);
    // clang-format on
    sync_saves(SAVE_DIR, 1);
    const std::string target = std::string(SAVE_DIR) + "/" + kept_file;
    if (symlink(target.c_str(), kept_file) != 0)
        std::perror(kept_file);
}

void sys_keep_saved_files() { sync_saves(SAVE_DIR, 0); }

// In a game frame this is the one wait: the rest of the frame's 20 ms.
void sleep_ms(uint32_t ms)
{
    emscripten_sleep(ms);
    slept_since_flip = true;
}

// A frame that ran late goes on to the next without a wait; the flip
// after it then gives the browser a turn, so that the canvas is shown and
// keys arrive even while every frame runs late.
void after_flip()
{
    if (!slept_since_flip)
        emscripten_sleep(0);
    slept_since_flip = false;
}

// A browser shows the page a pad only once one of its buttons was pressed
// on the page, and SDL2 gives every pad it shows the standard gamepad
// layout. Joystick events are let through while the page is not focused:
// the browser itself hands out pad data only to a visible page.
void sys_pad_setup()
{
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    if (SDL2_InitSubSystem(SDL2_INIT_GAMECONTROLLER) != 0)
        return;
    if (SDL2_NumJoysticks() > 0 && SDL2_IsGameController(0))
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}
