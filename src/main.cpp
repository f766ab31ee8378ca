// main.cpp -- the game's entry point; it takes no notice of its arguments
#include "frontend/hiscore.h"
#include "platform/sys.h"
#include "program.h"

// The files first (in a web browser the high-score table comes back from
// the browser's storage); then the pad, before run_program starts SDL: a
// game controller is asked for in its standard layout only before SDL_Init.
int main(int, char**)
{
    sys_prepare_files(HIGH_SCORE_FILE);
    sys_pad_setup();
    return run_program();
}
