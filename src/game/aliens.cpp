// aliens.cpp -- the alien waves: spawning, thinking, drawing, being hit
#include "game/aliens.h"
#include "game/bullets.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/random.h"
#include "platform/sound.h"

namespace {

constexpr int KINDS = 3;
constexpr int SPAWNS_PER_KIND = 3;  // kinds by slot: 0 0 1 1 1 2 2 2 0 0

int width_of(int32_t kind)
{
    SDL_Surface* image = alien_image(kind);
    return image ? image->w : 0;
}

int height_of(int32_t kind)
{
    SDL_Surface* image = alien_image(kind);
    return image ? image->h : 0;
}

// The random rolls of the steering, each random_upto(sides): a new
// heading is 1 to 15; a wanderer turns on 1 to 4 of
// 10; a gunner fires on 11 to 15 of 15 and turns on 1 to 4.
constexpr int HEADING_ROLL = 15;
constexpr int WANDER_ROLL = 10;
constexpr int WANDER_TURN_MAX = 4;
constexpr int GUNNER_ROLL = 15;
constexpr int GUNNER_FIRE_MIN = 11;
constexpr int GUNNER_TURN_MAX = 4;

void new_random_heading(Entity& alien)
{
    alien.heading = random_upto(HEADING_ROLL);
    Step step = direction_step(alien.heading);
    alien.dx = step.dx;
    alien.dy = step.dy;
}

// One pixel per axis toward the craft; an axis on which they are level
// keeps its previous step, which may still be two pixels.
void chase(Entity& alien)
{
    const Entity& craft = game.player;
    if (craft.x < alien.x)
        alien.dx = -1;
    else if (craft.x > alien.x)
        alien.dx = 1;
    if (craft.y < alien.y)
        alien.dy = -1;
    else if (craft.y > alien.y)
        alien.dy = 1;
}

// Fire headings by the signs of the craft's offset from the gunner, rows by
// x (left, level, right), columns by y (above, level, below). The column
// of a craft straight above or below reads 0, 8, 8: a gunner on the
// craft's very spot shoots straight down.
constexpr int aim_table[3][3] = {
    {14, 12, 10},
    {0, 8, 8},
    {2, 4, 6},
};

int sign_index(int32_t v) { return v < 0 ? 0 : (v == 0 ? 1 : 2); }

void gunner_shot(Entity& alien, int index)
{
    const Entity& craft = game.player;
    const int fire_heading = aim_table[sign_index(craft.x - alien.x)][sign_index(craft.y - alien.y)];
    Step step = direction_step(fire_heading);
    play_sound(SOUND_BLOWBACK, CHANNEL_ALIEN_SHOT);
    fire_centred(alien.x, alien.y, fire_heading, 2 * step.dx, 2 * step.dy, index);
}

// Steering by kind. The random draws are made in this order, slot by slot,
// so that a level replays identically from its seed.
void steer(Entity& alien, int index)
{
    switch (alien.kind) {
    case Wanderer:
        if (random_upto(WANDER_ROLL) <= WANDER_TURN_MAX)
            new_random_heading(alien);
        break;
    case Chaser:
        chase(alien);
        break;
    case Gunner: {
        const int roll = random_upto(GUNNER_ROLL);
        if (roll >= GUNNER_FIRE_MIN) {
            if (count_bullets(index) == 0)
                gunner_shot(alien, index);
            else
                chase(alien);
        } else if (roll <= GUNNER_TURN_MAX) {
            new_random_heading(alien);
        } else {
            chase(alien);
        }
        break;
    }
    default:
        break;
    }
}

// The aliens' field runs from y = 20 down; an alien may stand at x = W or
// y = H, just off the screen, before it reappears on the other side.
void wrap(Entity& alien)
{
    const int w = screen->w;
    const int h = screen->h;
    if (alien.y < ALIEN_TOP)
        alien.y = h - height_of(alien.kind);
    else if (alien.y > h)
        alien.y = ALIEN_TOP;
    if (alien.x < 0)
        alien.x = w - width_of(alien.kind);
    else if (alien.x > w)
        alien.x = 0;
}

}  // namespace

SDL_Surface* alien_image(int32_t kind) { return kind >= 0 && kind < KINDS ? alien_images[kind] : nullptr; }

int wave_size(int level)
{
    // The table holds ten aliens: from level 10 on every wave fills it.
    if (level >= ALIEN_SLOTS - 1)
        return ALIEN_SLOTS;
    if (level < 0)
        return 0;
    return level + 1;
}

void spawn_wave()
{
    const int n = wave_size(game.level);
    const int w = screen->w;
    const int h = screen->h;
    int kind = 0;
    int spawned = 0;
    int x = 0;
    int y = 0;  // slots 8 and 9 stand on slot 7's spot
    for (int i = 0; i < n; i++) {
        Entity& alien = game.aliens[i];
        alien.active = 1;
        alien.exploding = 0;
        alien.explode_frames = 0;
        // Placed by the size of the kind in force when this spawn began,
        // which for slots 2, 5 and 8 is not the kind the alien gets.
        const int aw = width_of(kind);
        const int ah = height_of(kind);
        // The spawn spots as a table, one slot a line.
        // clang-format off
        switch (i) {
        case 0: x = 0; y = ALIEN_TOP; break;
        case 1: x = (w - aw) / 2; y = ALIEN_TOP; break;
        case 2: x = w - aw; y = ALIEN_TOP; break;
        case 3: x = 0; y = h - ah; break;
        case 4: x = (w - aw) / 2; y = h - ah; break;
        case 5: x = w - aw; y = h - ah; break;
        case 6: x = 0; y = (h - ah) / 2; break;
        case 7: x = w - aw; y = (h - ah) / 2; break;
        default: break;
        }
        // clang-format on
        alien.x = x;
        alien.y = y;
        if (++spawned == SPAWNS_PER_KIND) {
            kind = (kind + 1) % KINDS;
            spawned = 0;
        }
        new_random_heading(alien);  // 1..15: never straight up
        alien.kind = kind;
        alien.next_time = timer_in(ALIEN_WAKE_MS);
    }
}

void update_aliens()
{
    for (int i = 0; i < ALIEN_SLOTS; i++) {
        Entity& alien = game.aliens[i];
        if (alien.active != 1)
            continue;
        if (!timer_due(alien.next_time))
            continue;
        // An exploding alien no longer steers but drifts on with its step.
        if (alien.exploding != 1)
            steer(alien, i);
        alien.x += alien.dx;
        alien.y += alien.dy;
        wrap(alien);
        if (alien.exploding == 1) {
            alien.frame += 1;
            if (alien.frame > alien.explode_frames)
                alien.active = 0;
        }
        alien.next_time = timer_in(ALIEN_THINK_MS);
    }
}

void draw_aliens()
{
    for (const Entity& alien : game.aliens) {
        if (alien.active != 1)
            continue;
        if (alien.exploding == 0)
            blit_whole(alien_image(alien.kind), alien.x, alien.y);
        else
            blit_region(explode_image, screen, FRAME_SIZE * alien.frame, 0, alien.x, alien.y, FRAME_SIZE,
                        FRAME_SIZE);
    }
}

void hit_alien(int index)
{
    if (index < 0 || index >= ALIEN_SLOTS)
        return;
    Entity& alien = game.aliens[index];
    if (alien.active == 0 || alien.exploding == 1)
        return;
    // Nothing ever raises hit_points, so this never spares an alien: every
    // alien falls to its first hit.
    alien.hit_points -= 1;
    if (alien.hit_points > 0)
        return;
    play_sound(SOUND_EXPLOSION, CHANNEL_ALIEN_EXPLOSION);
    alien.frame = 0;
    alien.exploding = 1;
    alien.explode_frames = ALIEN_EXPLOSION_FRAMES;
}
