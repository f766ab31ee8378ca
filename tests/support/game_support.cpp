// game_support.cpp -- gameplay test fixtures
#include "support/game_support.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "support/headless.h"

#include <SDL/SDL_image.h>
#include <cstring>

namespace {

// The result matches the masks of make_rgba_surface, so it can fill such a surface without
// SDL_MapRGB. BULLET_COLOUR {248, 248, 0} becomes 0xFF00F8F8.
uint32_t rgba(Rgb c)
{
    // Bytes R, G, B, A in memory on a little-endian machine.
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           0xFF000000u;
}

// A sheet of 24 x 24 frames side by side, frame f solid in colour(f).
SDL_Surface* sheet(int frames, Rgb (*colour)(int))
{
    SDL_Surface* s = make_rgba_surface(FRAME_SIZE * frames, FRAME_SIZE, 0);
    for (int f = 0; f < frames; f++) {
        SDL_Rect r = {static_cast<Sint16>(FRAME_SIZE * f), 0, FRAME_SIZE, FRAME_SIZE};
        SDL_FillRect(s, &r, rgba(colour(f)));
    }
    return s;
}

}  // namespace

// Colours exact on a 5-6-5 display: red and blue multiples of 8, green of 4.
Rgb craft_colour(int heading) { return {static_cast<uint8_t>(8 + 8 * heading), 200, 8}; }
// The last frame, 5, gives green 40 + 160 = 200, so the sum stays within a byte for the whole
// range 0..5.
Rgb explosion_colour(int frame) { return {248, static_cast<uint8_t>(40 + 32 * frame), 0}; }
// Kinds 0, 1 and 2 give red 64, 128 and 192; a kind of 3 would wrap to 0.
Rgb alien_colour(int kind) { return {static_cast<uint8_t>(64 + 64 * kind), 0, 248}; }

SDL_Surface* solid_sprite(int w, int h, Rgb colour) { return make_rgba_surface(w, h, rgba(colour)); }

// The handle takes ownership of image, so the caller must not free it. Passing the surface the
// handle already holds would leave it pointing at freed memory; passing null empties it.
void replace_sprite(SDL_Surface*& handle, SDL_Surface* image)
{
    if (handle)
        SDL_FreeSurface(handle);
    handle = image;
}

// Each handle goes through replace_sprite, so repeated calls free the previous set. A test that
// wants a picture of its own must replace it after this call.
void install_fixture_sprites()
{
    replace_sprite(player_image, sheet(16, craft_colour));
    replace_sprite(explode_image, sheet(6, explosion_colour));
    replace_sprite(bullet_image, solid_sprite(4, 4, BULLET_COLOUR));
    replace_sprite(power_image, solid_sprite(14, 14, ITEM_COLOUR));
    for (int k = 0; k < 3; k++)
        replace_sprite(alien_images[k], solid_sprite(FRAME_SIZE, FRAME_SIZE, alien_colour(k)));
}

// Resets the clock, script and game state but leaves the sprite handles alone;
// install_fixture_sprites is a separate step.
void fresh_world(uint32_t start_ms)
{
    start_headless(start_ms);
    game = initial_game_state();
}

void spend_all_bullets()
{
    // A life of 0 still counts as live, as in draw_plain_frame, which draws every bullet with life
    // >= 0; zero-filled slots would therefore appear as bullets at (0, 0).
    for (Entity& b : game.bullets)
        b.life = -1;
}

void place_bullet(int slot, int x, int y, int dx, int dy, int owner)
{
    Entity& b = game.bullets[slot];
    // Clearing the whole entity first keeps fields of the slot's former bullet from leaking into
    // this one. The slot is not range-checked.
    b = Entity{};
    b.x = x;
    b.y = y;
    b.dx = dx;
    b.dy = dy;
    b.owner = owner;
    b.life = 50;
}

void place_alien(int slot, int kind, int x, int y, int dx, int dy, uint32_t next_time)
{
    Entity& a = game.aliens[slot];
    a = Entity{};
    a.kind = kind;
    a.x = x;
    a.y = y;
    a.dx = dx;
    a.dy = dy;
    a.active = 1;
    // The field is signed, hence the cast. The default of 0 lies before fresh_world's default
    // clock of 1000, so such an alien is already due.
    a.next_time = static_cast<int32_t>(next_time);
}

bool screen_shows(int x, int y, Rgb colour)
{
    if (!screen || x < 0 || y < 0 || x >= screen->w || y >= screen->h)
        return false;
    // Mapping the expected colour rounds it just as the display does: on 5-6-5, red 248 and red
    // 255 both become 31 and so both match.
    return pixel_at(screen, x, y) == SDL_MapRGB(screen->format, colour.r, colour.g, colour.b);
}

bool same_state(const GameState& a, const GameState& b)
{
    // This compares raw memory, so any padding between fields counts too. States copied whole
    // compare reliably; ones built field by field may not.
    return std::memcmp(&a, &b, sizeof(GameState)) == 0;
}

namespace {

int channel_gap(uint8_t a, uint8_t b) { return a > b ? a - b : b - a; }

}  // namespace

// A result of 0 proves a match only when *opaque is above 0, since a fully transparent picture
// compares nothing. On a -1 return *opaque is left untouched.
int picture_mismatches(SDL_Surface* surface, const char* path, int tolerance, int* opaque, int x0, int y0)
{
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded)
        return -1;
    // The 1 x 1 surface only lends its pixel format to the conversion. The converted picture has a
    // format of its own, so both sources can be freed before it is read.
    SDL_Surface* rgba_format = make_rgba_surface(1, 1);
    SDL_Surface* picture = SDL_ConvertSurface(loaded, rgba_format->format, SDL_SWSURFACE);
    SDL_FreeSurface(rgba_format);
    SDL_FreeSurface(loaded);
    if (!picture)
        return -1;
    int compared = 0;
    int mismatched = 0;
    SDL_LockSurface(surface);
    // Parts past the right or bottom edge are neither compared nor counted: a picture 24 wide at
    // x0 = 310 on a 320-wide surface is checked in 10 columns. Negative x0 or y0 are not clipped
    // and must not be passed.
    for (int y = 0; y < picture->h && y0 + y < surface->h; y++) {
        for (int x = 0; x < picture->w && x0 + x < surface->w; x++) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(pixel_at(picture, x, y), picture->format, &r, &g, &b, &a);
            if (a != 255)  // a picture without alpha converts as opaque
                continue;
            uint8_t sr, sg, sb;
            SDL_GetRGB(pixel_at(surface, x0 + x, y0 + y), surface->format, &sr, &sg, &sb);
            compared++;
            // A pixel counts once however many channels are off, and a gap equal to the tolerance
            // still passes.
            if (channel_gap(r, sr) > tolerance || channel_gap(g, sg) > tolerance ||
                channel_gap(b, sb) > tolerance)
                mismatched++;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(picture);
    if (opaque)
        *opaque = compared;
    return mismatched;
}

bool all_black(SDL_Surface* surface)
{
    SDL_LockSurface(surface);
    bool black = true;
    // Both loops stop at the first non-zero pixel. The test is on the raw value, so opaque black
    // on a surface with alpha, 0xFF000000, does not count as black.
    for (int y = 0; y < surface->h && black; y++)
        for (int x = 0; x < surface->w && black; x++)
            black = pixel_at(surface, x, y) == 0;
    SDL_UnlockSurface(surface);
    return black;
}
