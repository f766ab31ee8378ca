// perf_support.cpp -- the worst-case game frame, and the same frame drawn the
// straightforward way
#include "support/perf_support.h"
#include "game/aliens.h"
#include "game/bullets.h"
#include "game/craft.h"
#include "game/game.h"
#include "game/items.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "gfx/tga.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/script.h"

#include <SDL/SDL_image.h>
#include <cstdio>
#include <cstring>

namespace {

// Level 9's wave fills all ten alien slots.
constexpr int WORST_LEVEL = 9;

// The power items stand in a grid of 14 x 14 pictures with free cells
// between them; these top-left corners of 24 x 24 sprites lie in those
// cells with room for one step in every direction, so no alien touches an
// item, the craft or another alien, whatever its next step.
struct Spot {
    int x, y;
};
constexpr std::array<Spot, ALIEN_SLOTS> ALIEN_SPOTS = {{
    {57, 47},
    {181, 47},
    {243, 47},
    {57, 90},
    {243, 90},
    {57, 133},
    {181, 133},
    {243, 133},
    {119, 176},
    {243, 176},
}};
constexpr Spot CRAFT_SPOT = {119, 90};
constexpr int EXPLODING_ALIEN = 9;
constexpr int CRAFT_HEADING = 3;

// Four of the craft's shots and two gunners' shots, in the gaps between
// the items and away from every alien and the craft.
struct Shot {
    int x, y, dx, dy, owner;
};
constexpr std::array<Shot, BULLET_SLOTS> SHOTS = {{
    {67, 34, 0, -6, PLAYER_OWNER},
    {129, 79, 6, -3, PLAYER_OWNER},
    {191, 120, 6, -3, PLAYER_OWNER},
    {253, 164, 6, -3, PLAYER_OWNER},
    {10, 90, 2, 2, 5},
    {300, 200, -2, -2, 6},
}};

SDL_Surface* plain_load(const char* path, bool alpha)
{
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded)
        return nullptr;
    SDL_Surface* converted = alpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

SDL_Surface* plain_font(const char* path)
{
    SDL_Surface* loaded = LoadTargaImage(path);
    if (!loaded)
        return nullptr;
    SDL_SetColorKey(loaded, SDL_SRCCOLORKEY, 0);
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

void blit(SDL_Surface* image, int sx, int sy, int w, int h, int x, int y)
{
    SDL_Rect from = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, &from, screen, &to);
}

void blit_all(SDL_Surface* image, int x, int y)
{
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, screen, &to);
}

// Glyph by glyph; the score line lies wholly on the screen.
void plain_text(SDL_Surface* font, int x, int y, const char* text)
{
    const int gw = font->w / 256;
    for (size_t i = 0; text[i]; i++)
        blit(font, static_cast<unsigned char>(text[i]) * gw, 0, gw, font->h, x + static_cast<int>(i) * gw, y);
}

}  // namespace

GameState build_worst_frame()
{
    game = initial_game_state();
    game.level = WORST_LEVEL;
    game.score = 12340;
    layout_power_items();
    seed_random(LEVEL_SEED);
    reset_craft();
    // The wave wakes after its first two seconds; from then on every alien
    // thinks in every frame of the game.
    script_advance(ALIEN_WAKE_MS);

    for (int i = 0; i < ALIEN_SLOTS; i++) {
        game.aliens[i].x = ALIEN_SPOTS[i].x;
        game.aliens[i].y = ALIEN_SPOTS[i].y;
    }
    Entity& hit = game.aliens[EXPLODING_ALIEN];
    hit.exploding = 1;
    hit.explode_frames = ALIEN_EXPLOSION_FRAMES;
    hit.frame = 2;

    Entity& craft = game.player;
    craft.x = CRAFT_SPOT.x;
    craft.y = CRAFT_SPOT.y;
    craft.heading = CRAFT_HEADING;
    craft.dx = direction_step(CRAFT_HEADING).dx;
    craft.dy = direction_step(CRAFT_HEADING).dy;

    for (Entity& b : game.bullets)
        b.life = BULLET_SPENT;
    for (const Shot& s : SHOTS)
        fire_bullet(s.x, s.y, 0, s.dx, s.dy, s.owner);
    return game;
}

GameState build_worst_frame_craft_exploding()
{
    build_worst_frame();
    Entity& craft = game.player;
    craft.exploding = 1;
    craft.explode_frames = CRAFT_EXPLOSION_FRAMES;
    craft.frame = 3;
    // Not due yet: the frame shows explosion frame 3 and leaves it.
    craft.next_time = static_cast<int32_t>(get_ticks() + CRAFT_FRAME_MS);
    return game;
}

GameState build_edge_frame()
{
    build_worst_frame();
    // Aliens wrap only once past the edge, so these stay cut by it.
    const Spot edge_spots[] = {{310, 100}, {150, 230}, {312, 229}, {300, 236}};
    for (int i = 0; i < 4; i++) {
        game.aliens[i].x = edge_spots[i].x;
        game.aliens[i].y = edge_spots[i].y;
    }
    game.aliens[EXPLODING_ALIEN].x = 305;
    game.aliens[EXPLODING_ALIEN].y = 60;
    game.player.x = 312;
    game.player.y = 226;
    game.player.dx = 0;
    game.player.dy = 0;
    game.bullets[0].x = 317;
    game.bullets[0].y = 150;
    game.bullets[0].dx = 0;
    game.bullets[0].dy = 0;
    return game;
}

void restore_frame(const GameState& state)
{
    game = state;
    seed_random(LEVEL_SEED);
}

PlainPictures load_plain_pictures()
{
    PlainPictures p{};
    p.background = plain_load("data/gfx/starfld1.bmp", false);
    p.hud = plain_load("data/gfx/game.png", true);
    p.power = plain_load("data/gfx/power.png", true);
    p.bullet = plain_load("data/gfx/bullet.png", true);
    p.explode = plain_load("data/gfx/explode.png", true);
    p.player = plain_load("data/gfx/player.png", true);
    for (int n = 1; n <= 3; n++) {
        char path[64];
        std::snprintf(path, sizeof path, "data/gfx/alien%i.png", n);
        p.aliens[n - 1] = plain_load(path, true);
    }
    p.font = plain_font("data/gfx/simplefont.tga");
    return p;
}

bool all_loaded(const PlainPictures& p)
{
    return p.background && p.hud && p.power && p.bullet && p.explode && p.player && p.aliens[0] &&
           p.aliens[1] && p.aliens[2] && p.font;
}

void free_plain_pictures(PlainPictures& p)
{
    for (SDL_Surface** s : {&p.background, &p.hud, &p.power, &p.bullet, &p.explode, &p.player, &p.aliens[0],
                            &p.aliens[1], &p.aliens[2], &p.font}) {
        SDL_FreeSurface(*s);
        *s = nullptr;
    }
}

void draw_plain_frame(const PlainPictures& p)
{
    blit_all(p.background, 0, 0);
    for (const Entity& item : game.power_items)
        if (item.active == 1)
            blit_all(p.power, item.x, item.y);
    for (const Entity& b : game.bullets)
        if (b.life >= 0)
            blit_all(p.bullet, b.x, b.y);
    for (const Entity& alien : game.aliens) {
        if (alien.active != 1)
            continue;
        if (alien.exploding == 0)
            blit_all(p.aliens[alien.kind], alien.x, alien.y);
        else
            blit(p.explode, FRAME_SIZE * alien.frame, 0, FRAME_SIZE, FRAME_SIZE, alien.x, alien.y);
    }
    const Entity& craft = game.player;
    if (craft.active != 0) {
        if (craft.exploding == 1)
            blit(p.explode, FRAME_SIZE * craft.frame, 0, FRAME_SIZE, FRAME_SIZE, craft.x, craft.y);
        else
            blit(p.player, FRAME_SIZE * craft.heading, 0, FRAME_SIZE, FRAME_SIZE, craft.x, craft.y);
    }
    blit_all(p.hud, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "Score %i", static_cast<int>(game.score));
    plain_text(p.font, 69, 5, text);
    std::snprintf(text, sizeof text, "Lives %i", static_cast<int>(game.lives));
    plain_text(p.font, 245, 5, text);
}

ScreenBytes grab_screen()
{
    ScreenBytes shot;
    if (!screen)
        return shot;
    shot.w = screen->w;
    shot.h = screen->h;
    shot.bytes_per_pixel = screen->format->BytesPerPixel;
    const size_t row = static_cast<size_t>(shot.w) * shot.bytes_per_pixel;
    if (row * shot.h > shot.bytes.size())
        return ScreenBytes{};
    SDL_LockSurface(screen);
    for (int y = 0; y < shot.h; y++)
        std::memcpy(shot.bytes.data() + y * row,
                    static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch, row);
    SDL_UnlockSurface(screen);
    return shot;
}
