/* The stand-in for dlsym() of sdl12-compat's loader in the static build:
   maps each "SDL_X" that sdl12-compat's SDL20_syms.h lists to SDL2's
   function, which the static build compiles under the name SDL2_X
   (sdl2_rename.cmake; patches/sdl12-compat-static-sdl2.patch calls this).
   Compiled with the rename header and SDL2's installed headers; a name
   SDL2 lacks fails here, at build time, not at start-up. */
#include <string.h>

#include "SDL.h"
#include "SDL_syswm.h"

#ifndef SDL2_RENAMED_API
#error "compile with the rename header from sdl2_rename.cmake (-include)"
#endif

typedef struct {
    const char *name;
    void *fn;
} Entry;

static const Entry table[] = {
#define SDL20_SYM(rc, fn, params, args, ret) { "SDL_" #fn, (void *) &SDL2_##fn },
#include "SDL20_syms.h"
};

/* Called once per name when sdl12-compat starts (LoadSDL20), about 270
   times: a linear search is plenty. NULL for a name not in the table,
   which sdl12-compat reports as "missing in SDL2 library". */
void *SDL12Compat_StaticSDL2Symbol(const char *name)
{
    size_t i;
    for (i = 0; i < sizeof table / sizeof table[0]; i++) {
        if (strcmp(table[i].name, name) == 0) {
            return table[i].fn;
        }
    }
    return NULL;
}
