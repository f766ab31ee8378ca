// menu.h -- the two-item menus and the main menu's attract cycle
#pragma once
#include <SDL/SDL.h>

enum MenuMode : int {
    MENU_MAIN = 0,   // Play / Quit over data/gfx/menu.bmp, with attract cycle
    MENU_PAUSE = 1,  // Resume / Quit over the caller's picture
    MENU_YES_NO = 2, // Yes / No over the caller's picture (unused)
};

// Runs the menu until an item is chosen; returns 0 or 1. background is
// drawn behind the items in the pause and yes/no modes (the caller keeps
// it); the main mode takes null.
int run_menu(int mode, SDL_Surface* background);

// Shows data/gfx/credits.png on target and presents it.
void show_credits(SDL_Surface* target);
