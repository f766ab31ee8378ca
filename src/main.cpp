// main.cpp -- the game's entry point; it takes no notice of its arguments
#include "platform/start.h"
#include "platform/sys.h"

// The pad is set up before run_program starts SDL: a game controller is
// asked for in its standard layout only before SDL_Init.
int main()
{
    sys_pad_setup();
    return run_program();
}
