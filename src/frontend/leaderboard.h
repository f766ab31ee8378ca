// leaderboard.h -- the high-score table as a page or a waiting screen
#pragma once
#include <SDL/SDL.h>
#include "frontend/hiscore.h"

enum LeaderboardMode : int {
    LEADERBOARD_SHOW = 0,  // draw one frame and return (attract cycle)
    LEADERBOARD_WAIT = 1,  // with the "-Start-" footer, until the player leaves
};

// Draws the table on target and flips it; in wait mode until a quit
// event, button 8 or the Space key. Returns 0.
int show_leaderboard(SDL_Surface* target, const HighScoreTable& table, int mode);
