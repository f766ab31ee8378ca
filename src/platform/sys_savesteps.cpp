// sys_savesteps.cpp -- the save's seam in the game: nothing noted, every step goes on
//
// Linked with the game's backends (desktop, handheld, web, Windows); tests
// and tools link sys_savefaults.cpp instead.
#include "platform/save.h"

void begin_save() {}

bool reach_save_step(SaveStep) { return true; }
