// menu.cpp -- PLACEHOLDER until the menus land: always Quit
#include "frontend/menu.h"

int run_menu(int, SDL_Surface*) { return 1; }
void show_credits(SDL_Surface*) {}
