// setup.cpp -- what the benchmark and the frame driver share
#include "setup.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/script.h"
#include "platform/sys.h"
#include "platform/pad.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The one instance: start_bench fills it and returns a reference to it, and finish_bench frees the
// pictures it holds.
FrameKit kit;
std::string scratch;
std::string home;

[[noreturn]] void give_up(const char* what)
{
    std::fprintf(stderr, "bench: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

void enter_scratch()
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        give_up("no working directory");
    home = cwd;
    if (access("data/gfx/game.png", R_OK) != 0)
        give_up("run from the repository root (data/ is not here)");
    // A writable array, because mkdtemp replaces the six X's in place; tmpl then holds the real
    // path for chdir.
    char tmpl[] = "/tmp/brax-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        give_up("cannot make a scratch directory");
    scratch = tmpl;
    // The link target is built from the absolute home, since a relative one would be resolved from
    // the scratch directory. With it, paths such as data/gfx/game.png still work after the chdir.
    if (symlink((home + "/data").c_str(), (scratch + "/data").c_str()) != 0 || chdir(tmpl) != 0)
        give_up("cannot enter the scratch directory");
}

}  // namespace

FrameKit& start_bench()
{
    // The final 0 keeps a driver already set in the environment; SDL_Init reads both variables, so
    // they are set before it.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        give_up("SDL does not start");
    screen = sys_set_video_mode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP,
                                SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF);
    if (!screen)
        give_up("no display mode");
    script_reset(1000);
    pad_reset();
    enter_scratch();

    load_fonts();
    load_sprite_images();  // fatal itself when a picture is missing
    kit.game_pictures = load_game_pictures();
    kit.plain_pictures = load_plain_pictures();
    if (!normal_font || !all_loaded(kit.plain_pictures))
        give_up("a picture or font sheet does not load");
    kit.worst = build_worst_frame();
    return kit;
}

void finish_bench()
{
    free_game_pictures(kit.game_pictures);
    free_plain_pictures(kit.plain_pictures);
    free_sprite_images();
    free_fonts();
    if (chdir(home.c_str()) != 0)
        std::perror("bench: chdir back");
    // rmdir removes only an empty directory, so both entries go first. unlink drops the link, not
    // the data it points to, and its failure is ignored when no score file was written.
    unlink((scratch + "/data").c_str());
    unlink((scratch + "/brax-hiscore.dat").c_str());
    rmdir(scratch.c_str());
    SDL_Quit();
}

void game_way_frame(const FrameKit& k)
{
    game_frame_update(WORST_FRAME_THRUST);
    game_frame_draw(k.game_pictures);
}

// Takes the same update step and thrust as game_way_frame, so the two differ only in drawing. The
// update changes the game state, so callers run restore_frame before each call.
void straightforward_frame(const FrameKit& k)
{
    game_frame_update(WORST_FRAME_THRUST);
    draw_plain_frame(k.plain_pictures);
}
