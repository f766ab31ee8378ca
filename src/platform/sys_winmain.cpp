// sys_winmain.cpp -- the entry point of every Windows program of the game
//
// On Windows SDL 1.2's SDL_main.h renames a main that sees it to SDL_main,
// for SDL's SDLmain library, which would also send stdout and stderr to
// files. The programs here keep their streams: this is their main, and it
// calls the program's own. Linked with both backends on Windows only.
//
// The standard streams are switched to binary first, so that what the
// programs print (brax-replay's digest) has the same bytes as on Linux,
// with no CR before each LF.
#include <SDL/SDL.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#undef main

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return SDL_main(argc, argv);
}
