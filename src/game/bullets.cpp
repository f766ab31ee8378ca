// bullets.cpp -- the six-slot shot table shared by the craft and the gunners
#include "game/bullets.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"

// A slot is free for firing at life 0 or less, and live everywhere else at
// life 0 or more. The two tests overlap on a zero-filled slot (the state at
// program start): it takes a new shot and yet counts as a live bullet of
// alien 0 standing at (0, 0) until one does.
static bool free_for_firing(const Entity& b) { return b.life <= 0; }
static bool live(const Entity& b) { return b.life >= 0; }

void fire_bullet(int x, int y, int /*heading*/, int dx, int dy, int owner)
{
    for (Entity& b : game.bullets) {
        if (!free_for_firing(b))
            continue;
        b.x = x;
        b.y = y;
        b.dx = dx;
        b.dy = dy;
        b.owner = owner;
        b.life = BULLET_LIFE;
        return;
    }
    // All six fly: the shot is dropped; the shooter has already made its sound.
}

void fire_centred(int x, int y, int heading, int dx, int dy, int owner)
{
    const int bw = bullet_image ? bullet_image->w : 0;
    const int bh = bullet_image ? bullet_image->h : 0;
    fire_bullet(x + (FRAME_SIZE - bw) / 2, y + (FRAME_SIZE - bh) / 2, heading, dx, dy, owner);
}

void move_bullets()
{
    for (Entity& b : game.bullets) {
        if (!live(b))
            continue;
        b.x += b.dx;
        b.y += b.dy;
        // Only the top-left corner counts, against the fixed 320 x 240 field.
        if (b.x >= FIELD_WIDTH || b.x < 0 || b.y >= FIELD_HEIGHT || b.y < 0)
            b.life = BULLET_SPENT;
    }
}

void draw_bullets()
{
    for (const Entity& b : game.bullets)
        if (live(b))
            blit_whole(bullet_image, b.x, b.y);
}

int count_bullets(int owner)
{
    int n = 0;
    for (const Entity& b : game.bullets)
        if (b.owner == owner && live(b))
            n++;
    return n;
}
