// bullets.h -- every shot in flight, the craft's and the aliens' alike
#pragma once

constexpr int BULLET_LIFE = 50;    // life of a new bullet; never counted down
constexpr int BULLET_SPENT = -1;   // life of a spent bullet
constexpr int PLAYER_OWNER = -1;   // owner of the craft's shots
constexpr int FIELD_WIDTH = 320;   // bullets are spent when their corner leaves
constexpr int FIELD_HEIGHT = 240;  // x 0..319, y 0..239

// Launches a shot in the lowest free slot (life 0 or less); dropped without
// a word when all six fly. heading is accepted and not stored.
void fire_bullet(int x, int y, int heading, int dx, int dy, int owner);

// Fires a shot centred on the 24 x 24 box whose top-left corner is (x, y):
// the craft's and a gunner's shots start from their middle.
void fire_centred(int x, int y, int heading, int dx, int dy, int owner);

// Moves every live bullet (life 0 or more) one step and spends those whose
// corner left the field. Once per frame while the craft is not exploding.
void move_bullets();

// Draws every live bullet; higher slots over lower ones.
void draw_bullets();

// Live bullets of one owner. Gunners fire only while theirs is 0.
int count_bullets(int owner);
