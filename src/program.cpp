// program.cpp -- start-up, the top-level flow and shutdown
#include "program.h"
#include "frontend/menu.h"
#include "frontend/title.h"
#include "game/game.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/ending.h"
#include "platform/sound.h"
#include "platform/sys.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs at every exit, with the status exit was given: the watchdog first,
// so that nothing the exit handler waits on can keep the process alive.
void end_program(int status)
{
    watch_exit(status);
    exit_handler();
}

}  // namespace

void start_program()
{
    // Video, audio and the button pad; no timer (ticks and delays work
    // without it).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    sys_at_exit(end_program);
    // SDL 1.2 turned a crash into an exit; the SDL 1.2 of today's systems
    // (sdl12-compat over SDL 2) does not, so the game does it itself.
    catch_fatal_signals();
    // After SDL_Init, which installs SDL's own handlers for two of the
    // signals.
    catch_end_requests();

    // The handheld's button pad; absent on a desktop, where the keyboard
    // works alone. The handle stays open for the whole run.
    SDL_JoystickOpen(0);

    std::puts("SetVideoMode");
    std::fflush(stdout);
    screen = sys_set_video_mode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP,
                                SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF);
    if (!screen) {
        std::fprintf(stderr, "Couldn't set 320x240x16 video mode: %s\n", SDL_GetError());
        std::exit(2);
    }
    SDL_ShowCursor(0);
}

int run_program()
{
    start_program();
    if (title_sequence() != TITLE_TO_MENU)
        return 0;
    while (run_menu(MENU_MAIN, nullptr) == MENU_PLAY)
        run_game();
    return 0;
}

void release_resources()
{
    SDL_FreeSurface(power_image);
    power_image = nullptr;
    free_fonts();
    free_sprite_images();
    release_sounds();
}

void exit_handler()
{
    static bool ran = false;
    if (ran)
        return;
    ran = true;

    release_resources();
    SDL_Quit();
    screen = nullptr;

    // Where there is no launcher (a desktop), exit goes on with the status
    // it was given.
    hand_over_to_launcher();
}
