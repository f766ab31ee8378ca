// sys_fixedscreen.cpp -- desktop.h where the screen is not a desktop's: the handheld, a web page
//
// The handheld's panel and the browser page size the picture themselves
// (the handheld's sdl12-compat, web/site/page.js), so there is no window
// to size.
#include "platform/desktop.h"

void desktop_before_mode(int, int) {}
void desktop_after_mode(int, int) {}
