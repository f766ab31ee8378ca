// pump_on_flip.cpp -- a library preloaded into the handheld replay tool
// that pumps SDL's events before each SDL_Flip. The replay tool reads its
// input from the script and never pumps, so SDL would never see its window
// resized; with this, a resize of the window (tests/handheld/screens.sh
// makes it cover the virtual screen, as KMSDRM's window covers the panel)
// reaches SDL before the next frame is shown, and that frame is laid on the
// new size. The events themselves are left in SDL's queue, unread: the
// game's input stays the script's. Built by the handheld build only, never
// packed; it needs nothing of the C++ run-time.
//
// BRAX_STOP_AT_FLIPS="N...": the process stops itself (SIGSTOP) as its
// Nth SDL_Flip (counted from 1) is called, before the frame is shown, for
// the test to start it again (SIGCONT) when it is done: at the first, its
// window is there for good (SDL 2 may make it twice while it picks a
// renderer) and can be sized; at a later one, the frame before it is on
// the screen, however fast the replay tool's clock runs.
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>

struct SDL_Surface;

extern "C" {

// SDL 1.2's, from the libSDL-1.2.so.0 the replay tool has loaded.
void SDL_PumpEvents(void);

int SDL_Flip(SDL_Surface* screen)
{
    using Flip = int (*)(SDL_Surface*);
    static Flip next = reinterpret_cast<Flip>(dlsym(RTLD_NEXT, "SDL_Flip"));
    static const char* stops = std::getenv("BRAX_STOP_AT_FLIPS");
    static long flips = 0;
    if (!next)
        return -1;
    flips++;
    for (const char* at = stops; at && *at;) {
        char* end;
        const long n = std::strtol(at, &end, 10);
        if (end == at)
            break;
        if (n == flips)
            std::raise(SIGSTOP);
        at = end;
    }
    SDL_PumpEvents();
    return next(screen);
}

}  // extern "C"
