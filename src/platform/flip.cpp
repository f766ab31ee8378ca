// flip.cpp -- showing a frame: pacing, skipping an unchanged one, the backend's flip
#include "platform/flip.h"
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/sys.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> last_frame;  // rows of the last flipped frame, packed
int last_w = -1, last_h = -1, last_bpp = -1;
uint32_t last_flip_ms = 0;

}  // namespace

bool flip_wanted(SDL_Surface* surface, uint32_t now_ms)
{
    if (!surface || !surface->pixels)
        return true;
    const size_t row_bytes = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
    const size_t size = row_bytes * static_cast<size_t>(surface->h);
    const bool same_shape =
        surface->w == last_w && surface->h == last_h && surface->format->BytesPerPixel == last_bpp;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return true;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // The first row that differs from the last frame shown (all of them
    // when the shape changed); the rows above it are already kept.
    int changed = 0;
    if (same_shape) {
        while (changed < surface->h && std::memcmp(last_frame.data() + changed * row_bytes,
                                                   pixels + changed * surface->pitch, row_bytes) == 0)
            changed++;
    }
    const bool same = same_shape && changed == surface->h;

    const bool wanted = !same || now_ms - last_flip_ms >= REFLIP_MS;
    if (wanted) {
        last_frame.resize(size);
        // Rows that lie back to back are kept in one copy: in a browser
        // every copy of more than a few hundred bytes is a call out to
        // JavaScript.
        if (static_cast<size_t>(surface->pitch) == row_bytes) {
            std::memcpy(last_frame.data() + changed * row_bytes, pixels + changed * row_bytes,
                        (surface->h - changed) * row_bytes);
        } else {
            for (int y = changed; y < surface->h; y++)
                std::memcpy(last_frame.data() + y * row_bytes, pixels + y * surface->pitch, row_bytes);
        }
        last_w = surface->w;
        last_h = surface->h;
        last_bpp = surface->format->BytesPerPixel;
        last_flip_ms = now_ms;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return wanted;
}

void flip_frame(SDL_Surface* surface)
{
    static bool flipped = false;
    static uint32_t last_flip = 0;
    if (flipped) {
        uint32_t since = get_ticks() - last_flip;
        if (since < FLIP_INTERVAL_MS)
            delay_ms(FLIP_INTERVAL_MS - since);
    }
    // Counted from the start of the flip: a display that takes its time
    // to show the frame is not waited for twice.
    last_flip = get_ticks();
    flipped = true;
    if (sys_skips_unchanged_frames() && !flip_wanted(surface, last_flip)) {
        sys_flip_unchanged();
        return;
    }
    sys_flip(surface);
}
