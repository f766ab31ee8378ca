// world.cpp -- the game's world record and the heading table
#include "game/world.h"

GameState initial_game_state()
{
    GameState state{};
    state.level = 1;
    state.lives = 3;
    return state;
}

GameState game = initial_game_state();

Step direction_step(int32_t heading)
{
    if (static_cast<uint32_t>(heading) >= direction_table.size())
        return {0, 0};
    return direction_table[heading];
}
