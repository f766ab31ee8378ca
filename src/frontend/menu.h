// menu.h -- the two-item menus and the main menu's attract cycle
#pragma once
#include <SDL/SDL.h>

enum MenuMode : int {
    MENU_MAIN = 0,    // Play / Quit over data/gfx/menu.bmp, with attract cycle
    MENU_PAUSE = 1,   // Resume / Quit over the caller's picture
    MENU_YES_NO = 2,  // Yes / No over the caller's picture (unused)
};

// The item a menu ends with: the first (Play, Resume) or the second (Quit).
enum MenuResult : int {
    MENU_PLAY = 0,    // the main menu's first item
    MENU_RESUME = 0,  // the pause menu's first item
    MENU_QUIT = 1,    // the second item of both
};

// Runs the menu until an item is chosen; returns the MenuResult. background is
// drawn behind the items in the pause and yes/no modes (the caller keeps
// it); the main mode takes null.
int run_menu(int mode, SDL_Surface* background);

// Shows data/gfx/credits.png on target and flips it.
void show_credits(SDL_Surface* target);
