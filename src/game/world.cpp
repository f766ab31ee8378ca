// world.cpp -- the game's world record and the heading table
#include "game/world.h"
#include "platform/clock.h"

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
    // The cast turns a negative heading into a huge value, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (static_cast<uint32_t>(heading) >= direction_table.size())
        return {0, 0};
    return direction_table[heading];
}

bool timer_due(int32_t next_time) { return deadline_due(get_ticks(), static_cast<uint32_t>(next_time)); }

// The sum wraps as unsigned; timer_due casts the stored value back before comparing.
int32_t timer_in(uint32_t ms) { return static_cast<int32_t>(get_ticks() + ms); }
