// sys_sleep.cpp -- the SDL backend's waits on a desktop and the handheld
#include "platform/sleep.h"

#include <SDL/SDL.h>

void sleep_ms(uint32_t ms) { SDL_Delay(ms); }

// SDL_Flip has handed the frame to the display when it returns.
void after_flip() {}
