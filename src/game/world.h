// world.h -- the game's world: the object record, the state record, headings
#pragma once
#include <array>
#include <cstdint>

// One object on the play field: the craft, a bullet, an alien or a power
// item. Which fields mean what for each kind:
//
//  field           craft                  bullet            alien                 power item
//  x, y            top-left, pixels       top-left          top-left              top-left
//  dx, dy          velocity, px/frame     px per move       px per think          0
//  kind            -                      -                 AlienKind, image      -
//  active          1 once placed          -                 1 alive or exploding  1 until collected
//  owner           -                      -1 craft, else    -                     -
//                                         the alien's slot
//  next_time       may fire again (ms);   -                 next think (ms)       -
//                  next explosion frame
//  heading         0..15, way it faces    -                 last random heading   -
//  hit_points      -                      -                 lowered per hit       -
//  life            -                      50 fired, -1 spent -                    -
//  exploding       1 while exploding      -                 1 while exploding     -
//  explode_frames  5 exploding, else 0    -                 0, 5 once hit         -
//  frame           explosion frame shown  -                 explosion frame shown -
struct Entity {
    int32_t x, y;
    int32_t dx, dy;
    int32_t kind;
    int32_t active;
    int32_t owner;
    int32_t next_time;
    int32_t heading;
    int32_t hit_points;
    int32_t life;
    int32_t exploding;
    int32_t explode_frames;
    int32_t frame;
};

constexpr int BULLET_SLOTS = 6;
constexpr int ALIEN_SLOTS = 10;
constexpr int POWER_ITEM_SLOTS = 26;

// Everything a running game knows. One global record for the whole run.
struct GameState {
    int32_t level;                             // from 1; a wave holds level + 1 aliens, at most 10
    int32_t lives;                             // craft left; the game ends at 0 or less
    int32_t score;                             // points of the current game
    int32_t items_left;                        // power items still to collect this level
    int32_t level_complete;                    // 1 once items_left reached 0 this level
    Entity player;                             // the craft
    std::array<Entity, BULLET_SLOTS> bullets;  // every shot
    std::array<Entity, ALIEN_SLOTS> aliens;    // slot = owner id of its shots
    std::array<Entity, POWER_ITEM_SLOTS> power_items;
};

// The world. Zero at program start but for level 1 and 3 lives; the six
// zero-filled bullet slots count as live bullets of alien 0 at (0, 0)
// until shots take them over.
extern GameState game;

// The state the program starts with (for tests that restart the world).
GameState initial_game_state();

// A heading's step in pixels: heading 0 points up, 4 right, 8 down, 12
// left; a higher heading is a clockwise turn. Screen y grows downward.
struct Step {
    int32_t dx, dy;
};
constexpr std::array<Step, 16> direction_table = {{
    //  dx  dy        heading
    {0, -2},   //  0 up
    {1, -2},   //  1
    {1, -1},   //  2
    {2, -1},   //  3
    {2, 0},    //  4 right
    {2, 1},    //  5
    {1, 1},    //  6
    {1, 2},    //  7
    {0, 2},    //  8 down
    {-1, 2},   //  9
    {-1, 1},   // 10
    {-2, 1},   // 11
    {-2, 0},   // 12 left
    {-2, -1},  // 13
    {-1, -1},  // 14
    {-1, -2},  // 15
}};

// The step of a heading; any value outside 0..15 gives (0, 0). Used by the
// craft, the aliens and every shot.
Step direction_step(int32_t heading);

// An entity's next_time as a deadline on the tick count: due from that
// tick on (signed difference, so the counter's wrap is harmless), and set
// ms milliseconds from now. Used by the craft and the aliens.
bool timer_due(int32_t next_time);
int32_t timer_in(uint32_t ms);
