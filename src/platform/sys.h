// sys.h -- the platform backend: SDL's clock, event queue, key state, display
//
// The only code that reads SDL's clock, event queue and key state. The
// implementation is chosen at link time: sys_sdl.cpp with sys_sdlpad.cpp
// and sys_disk.cpp (the game on a desktop or the handheld), sys_sdl.cpp
// with sys_web.cpp (the game in a web browser), sys_sdl.cpp with
// sys_sdlpad.cpp and sys_win.cpp (the game on Windows), sys_script.cpp with
// sys_disk.cpp (tests and tools: a virtual clock, scripted events and
// keys; see script.h). Every game build adds sys_onexit.cpp and
// sys_savesteps.cpp, the scripted one sys_onexit.cpp and sys_savefaults.cpp
// (the save's seam, save.h). Everything else goes through these calls.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

// Joystick 0 as SDL 1.2 presents it (pad.h reads it); -1 in every field
// when there is none.
struct PadShape {
    int buttons, axes, hats;
};

// Milliseconds since SDL started (SDL_GetTicks); wraps after 49.7 days.
uint32_t sys_ticks();

// Blocks for ms milliseconds (SDL_Delay). The scripted clock jumps at once.
void sys_delay(uint32_t ms);

// Takes one pending event into *event; returns 1, or 0 when none is pending
// (SDL_PollEvent).
//
// This, sys_delay and sys_flip are the safe points where a pending
// request to end (SIGTERM, SIGHUP, SIGINT) ends the program: see ending.h.
int sys_poll_event(SDL_Event* event);

// The key-state array indexed by SDLK_ value, 1 while the key is held
// (SDL_GetKeyState(NULL)). Valid until the next call of this module.
const uint8_t* sys_key_state();

// Sets the display mode (SDL_SetVideoMode); null when refused.
SDL_Surface* sys_set_video_mode(int width, int height, int bpp, uint32_t flags);

// Hands the frame on surface to the display (SDL_Flip); returns SDL_Flip's
// result. Called by flip_frame (flip.h) alone.
int sys_flip(SDL_Surface* surface);

// True where flip_frame leaves out a frame that has not changed (the SDL
// backend: a desktop's flip costs a full upload and scale); false in the
// scripted backend, so tests and tools see every frame drawn.
bool sys_skips_unchanged_frames();

// Called by flip_frame instead of sys_flip for a frame it leaves out: a
// safe point like sys_flip, and in a browser the page's turn to draw.
void sys_flip_unchanged();

// Registers handler to run at every exit, as atexit does, given the status
// exit was called with (the exit's watchdog ends the process with it when
// the shutdown blocks). Called once by run_program.
void sys_at_exit(void (*handler)(int status));

// The program that replaces the game when it ends, and the directory it
// runs in (hand_over_to_launcher, ending.h).
struct Launcher {
    const char* dir;
    const char* path;
};

// The launcher: LAUNCHER_DIR and LAUNCHER_PATH (ending.h) in the game; in
// the scripted backend those too unless a test named another
// (script_set_launcher). Safe inside a signal handler: the exit's watchdog
// reads it.
Launcher sys_launcher();

// Joystick 0 as SDL presents it: its numbers of buttons, axes and hats, or
// -1 in each when it is not open. Read once per run by pad_poll.
PadShape sys_pad_shape();

// Before SDL_Init, and only where SDL 1.2 is sdl12-compat running on SDL2:
// starts SDL2's game-controller events (sdl12-compat does not), and when
// SDL2 knows joystick 0 as a game controller sets
// SDL12COMPAT_USE_GAME_CONTROLLERS=1 unless it is already set, so that
// sdl12-compat presents that pad in the standard layout (see pad.h). Any
// other pad stays raw, since that setting hides every pad SDL2 does not
// know. Called once by main; the scripted backend does nothing.
void sys_pad_setup();

// Before SDL starts: makes the working directory the game's, with data/
// below it and the files kept between runs (the high-score table) in
// place. In a web browser that means entering the folder the page's data
// were unpacked to and bringing the table back from the browser's storage;
// on Windows, entering the program's own folder (a double-click or a
// shortcut may start it anywhere) and saying so when the game may not
// write there; elsewhere the working directory is already the game's and
// on the disk, so nothing is done. kept_file is the name of the file kept
// between runs (the high-score table's), relative to the game's folder.
// Called once by main.
void sys_prepare_files(const char* kept_file);

// After a save of the high-score table has put the new table in place:
// makes it outlive the run. In a web browser the table is copied into the
// browser's storage, and this returns once that is done (or has failed;
// the table of the last good copy then stays there whole); on a disk the
// save itself did it, so nothing is done. Called by write_high_scores.
void sys_keep_saved_files();
