// overlap.cpp -- pixel-exact overlap test behind every collision
//
// A pixel is solid when its raw stored value is not 0. The cheap box test
// comes first; the scan then stops at the first solid pair and reads b
// only under a solid pixel of a.
#include "gfx/overlap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

uint32_t read_pixel(SDL_Surface* surface, int x, int y)
{
    int bpp = surface->format->BytesPerPixel;
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(x) * bpp;
    switch (bpp) {
    case 1:
        return p[0];
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 3:
        return p[0] + 256u * p[1] + 65536u * p[2];
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0;
    }
}

int sprites_overlap(int ax, int ay, int bx, int by, SDL_Surface* a, SDL_Surface* b)
{
    if (!a || !b)
        return 0;
    // Boxes in 64 bits: positions and sizes are plain ints and may sum past
    // the int range. Boxes that only meet at an edge pass here and have an
    // empty intersection below.
    const int64_t a_right = int64_t{ax} + a->w, a_bottom = int64_t{ay} + a->h;
    const int64_t b_right = int64_t{bx} + b->w, b_bottom = int64_t{by} + b->h;
    if (by > a_bottom || ay > b_bottom || bx > a_right || ax > b_right)
        return 0;

    // The intersection, bottom and right exclusive.
    const int64_t top = std::max(ay, by), bottom = std::min(a_bottom, b_bottom);
    const int64_t left = std::max(ax, bx), right = std::min(a_right, b_right);

    SDL_LockSurface(a);
    SDL_LockSurface(b);
    int hit = 0;
    for (int64_t row = top; row < bottom && !hit; row++) {
        for (int64_t column = left; column < right; column++) {
            if (read_pixel(a, static_cast<int>(column - ax), static_cast<int>(row - ay)) != 0 &&
                read_pixel(b, static_cast<int>(column - bx), static_cast<int>(row - by)) != 0) {
                hit = 1;
                break;
            }
        }
    }
    SDL_UnlockSurface(a);
    SDL_UnlockSurface(b);
    return hit;
}
