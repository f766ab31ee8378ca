// craft.cpp -- the player's craft: steering, movement, drawing, loss, reset
#include "game/craft.h"
#include "game/aliens.h"
#include "game/bullets.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/controls.h"
#include "platform/sound.h"

namespace {

constexpr int HEADINGS = 16;

// One heading per frame; 16 wraps to 0 and -1 to 15.
int turned(int heading, int by)
{
    int h = heading + by;
    if (h >= HEADINGS)
        h = 0;
    if (h < 0)
        h = HEADINGS - 1;
    return h;
}

// Braking a velocity component: v + v / -1.5 in double precision, cut
// toward zero -- for the -6..6 a component can hold here that is v / 3
// truncated, and it never changes sign.
int32_t braked(int32_t v)
{
    if (v == 0)
        return 0;
    return static_cast<int32_t>(v + v / -1.5);
}

int32_t clamped(int32_t v)
{
    if (v > CRAFT_MAX_SPEED)
        return CRAFT_MAX_SPEED;
    if (v < -CRAFT_MAX_SPEED)
        return -CRAFT_MAX_SPEED;
    return v;
}

// The fire rule: one shot per interval, centred on the craft's 24 x 24
// square. The sound plays and the interval restarts even when all six
// bullet slots fly and the shot is dropped.
void fire(Entity& craft)
{
    if (!timer_due(craft.next_time))
        return;
    Step step = direction_step(craft.heading);
    play_sound(SOUND_BLOWBACK, CHANNEL_CRAFT_SHOT);
    fire_centred(craft.x, craft.y, craft.heading, 3 * step.dx, 3 * step.dy, PLAYER_OWNER);
    craft.next_time = timer_in(FIRE_INTERVAL_MS);
}

}  // namespace

int steer_craft(const uint8_t* keys, const SDL_Event& event)
{
    Entity& craft = game.player;
    int thrust = 0;
    // Through the joystick only the last polled press is on; it stays on
    // until another event takes its place in the record.
    if (keys[SDLK_RIGHT] || button_pressed(event, BUTTON_RIGHT))
        craft.heading = turned(craft.heading, 1);
    if (keys[SDLK_LEFT] || button_pressed(event, BUTTON_LEFT))
        craft.heading = turned(craft.heading, -1);
    if (keys[SDLK_UP] || button_pressed(event, BUTTON_UP)) {
        Step step = direction_step(craft.heading);
        craft.dx += step.dx;
        craft.dy += step.dy;
        thrust = 1;
    }
    if (keys[SDLK_DOWN] || button_pressed(event, BUTTON_DOWN) || button_pressed(event, BUTTON_R)) {
        craft.dx = braked(craft.dx);
        craft.dy = braked(craft.dy);
    }
    if (keys[SDLK_SPACE] || button_pressed(event, BUTTON_B))
        fire(craft);
    return thrust;
}

void move_craft()
{
    Entity& craft = game.player;
    craft.dx = clamped(craft.dx);
    craft.dy = clamped(craft.dy);
    craft.x += craft.dx;
    craft.y += craft.dy;
    // The craft may rest at x = W or y = H, wholly off the right or bottom
    // edge; it reappears opposite only once it travels further. It never
    // enters the band above y = 10 (the score line).
    const int w = screen->w;
    const int h = screen->h;
    if (craft.x > w)
        craft.x = 0;
    if (craft.y > h)
        craft.y = CRAFT_TOP;
    if (craft.x < 0)
        craft.x = w;
    if (craft.y < CRAFT_TOP)
        craft.y = h;
}

void thrust_sound(int thrust)
{
    if (thrust != 1)
        return;
    // While thrust is held the sound starts in one frame and is cut in the next.
    if (channel_playing(CHANNEL_THRUST))
        halt_channel(CHANNEL_THRUST);
    else
        play_sound(SOUND_THRUST, CHANNEL_THRUST);
}

void draw_craft(int x, int y, int heading)
{
    Entity& craft = game.player;
    if (craft.active == 0)
        return;
    if (craft.exploding == 1)
        blit_region(explode_image, screen, FRAME_SIZE * craft.frame, 0, x, y, FRAME_SIZE, FRAME_SIZE);
    else
        blit_region(player_image, screen, FRAME_SIZE * heading, 0, x, y, FRAME_SIZE, FRAME_SIZE);
    // The explosion advances only here, after the frame it replaces has been
    // shown: at most one explosion frame per game frame.
    if (craft.explode_frames > 0 && timer_due(craft.next_time)) {
        craft.frame += 1;
        if (craft.frame >= craft.explode_frames)
            reset_craft();
        craft.next_time = timer_in(CRAFT_FRAME_MS);
    }
}

void destroy_craft()
{
    Entity& craft = game.player;
    if (craft.exploding == 1)
        return;
    halt_channel(CHANNEL_CRAFT_EXPLOSION);
    play_sound(SOUND_EXPLOSION, CHANNEL_CRAFT_EXPLOSION);
    game.lives -= 1;
    craft.frame = 0;
    craft.next_time = timer_in(CRAFT_FIRST_FRAME_MS);
    craft.exploding = 1;
    craft.explode_frames = CRAFT_EXPLOSION_FRAMES;
}

void reset_craft()
{
    Entity& craft = game.player;
    craft.x = screen->w / 2;
    craft.y = screen->h / 2;
    // frame and next_time stay: after an explosion the fire interval of the
    // last explosion frame still runs, so the craft cannot fire at once.
    craft.active = 1;
    craft.explode_frames = 0;
    craft.dx = 0;
    craft.dy = 0;
    craft.heading = 0;
    craft.exploding = 0;
    for (Entity& alien : game.aliens)
        alien.active = 0;
    spawn_wave();
}
