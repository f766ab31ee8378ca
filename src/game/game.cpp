// game.cpp -- PLACEHOLDER until the game loop lands
#include "game/game.h"

int run_game() { return 0; }
