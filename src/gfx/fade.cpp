// fade.cpp -- time-driven fades to and from black, and cross-fades
//
// Both effects redraw the whole target as fast as the display allows and
// take the blend level from the time elapsed, not from the frame count.
// The level is a single-precision float from 0 (invisible) to 255
// (opaque), handed to SDL as the per-surface alpha of the blended surface.
#include "gfx/fade.h"
#include "gfx/surface.h"
#include "platform/clock.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr float OPAQUE = 255.0f;

// The level as SDL's 8-bit alpha: truncated to an unsigned integer, low 8
// bits. The loops only draw levels from 0 to 255; a level no unsigned
// integer holds (never drawn) maps to 0.
Uint8 alpha_of(float level)
{
    if (!(level >= 0.0f && level < 4294967296.0f))
        return 0;
    return static_cast<Uint8>(static_cast<uint32_t>(level));
}

// The effect's length in milliseconds, as a float.
float duration_ms(int seconds) { return static_cast<float>(static_cast<uint32_t>(seconds) * 1000u); }

// The level after the time from last to now: elapsed / duration x step,
// in that order, in single precision. The unsigned difference keeps a
// wrap of the tick counter harmless. A duration of 0 gives NaN or an
// infinity, which ends the loops.
float advance(float level, uint32_t last, uint32_t now, float duration, float step)
{
    float elapsed = static_cast<float>(now - last);
    return level + (elapsed / duration) * step;
}

// A surface like the target (size, depth, masks, hardware bit) with
// per-surface alpha; null when SDL cannot make one.
SDL_Surface* make_like(SDL_Surface* target)
{
    const SDL_PixelFormat* f = target->format;
    return SDL_CreateRGBSurface(SDL_SRCALPHA | (target->flags & SDL_HWSURFACE), target->w, target->h,
                                f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void blit_all(SDL_Surface* source, SDL_Surface* target)
{
    SDL_Rect at = {0, 0, 0, 0};
    SDL_BlitSurface(source, nullptr, target, &at);
}

}  // namespace

void fade(SDL_Surface* target, SDL_Surface* source, int seconds, int direction)
{
    if (!target || !source)
        return;
    SDL_Surface* overlay = make_like(target);
    if (!overlay) {
        std::fprintf(stderr, "fade: could not create the black Surface. (%s)\n", SDL_GetError());
        return;
    }
    SDL_FillRect(overlay, nullptr, SDL_MapRGB(target->format, 0, 0, 0));

    // Fading what is on the screen now: draw from a copy of it, since the
    // target is overdrawn every frame.
    SDL_Surface* copy = nullptr;
    if (source == target) {
        copy = make_like(target);
        if (!copy) {
            std::fprintf(stderr, "fade: could not create a copy of the Screen Surface. (%s)\n",
                         SDL_GetError());
            SDL_FreeSurface(overlay);
            return;
        }
        blit_all(target, copy);
        source = copy;
    }

    uint32_t last = get_ticks();
    float duration = duration_ms(seconds);
    bool fade_in = direction == FADE_IN;
    float level = fade_in ? OPAQUE : 0.0f;
    float step = fade_in ? -OPAQUE : OPAQUE;
    // The ticks are read after the blits and before the flip. The loop ends
    // as soon as the level reaches its end, so no frame is drawn at
    // exactly 0 or 255 after the first; a NaN ends it too.
    do {
        blit_all(source, target);
        SDL_SetAlpha(overlay, SDL_SRCALPHA, alpha_of(level));
        blit_all(overlay, target);
        uint32_t now = get_ticks();
        flip_screen(target);
        level = advance(level, last, now, duration, step);
        last = now;
    } while (fade_in ? level > 0.0f : level < OPAQUE);

    SDL_FreeSurface(overlay);
    SDL_FreeSurface(copy);
}

void cross_fade(SDL_Surface* target, SDL_Surface* from, SDL_Surface* to, int seconds)
{
    if (!target || !from || !to)
        return;
    uint32_t last = get_ticks();
    float duration = duration_ms(seconds);
    float level = 0.0f;
    // `to` keeps SDL_SRCALPHA and the last alpha set here (below 255).
    do {
        blit_all(from, target);
        SDL_SetAlpha(to, SDL_SRCALPHA, alpha_of(level));
        blit_all(to, target);
        uint32_t now = get_ticks();
        flip_screen(target);
        level = advance(level, last, now, duration, OPAQUE);
        last = now;
    } while (level < OPAQUE);
}
