// frames.cpp -- frame hashes and PNG screenshots of the 16-bit screen
#include "frames.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "png_write.h"

// Turns a frame of the screen into a number and into a picture. Both paths lock the surface when
// SDL asks for it, step from row to row by the pitch and unlock it at the end. The hash goes in
// and comes out as a value, so rows, and then whole frames, can be chained into one result. The
// picture goes through plain RGB rows, which write_png enlarges and hands to png_write.
uint64_t fnv1a64(const void* bytes, size_t size, uint64_t hash)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; i++) {
        // The xor comes before the multiplication; the other order is FNV-1 and gives other
        // hashes. The product wraps modulo 2^64, as unsigned arithmetic does.
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t hash_pixels(SDL_Surface* surface, uint64_t hash)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return hash;
    const size_t row_bytes = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; y++)
        hash = fnv1a64(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, row_bytes, hash);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return hash;
}

namespace {

// The surface as rows of R, G, B bytes, through its own pixel format.
std::vector<uint8_t> rgb_rows(SDL_Surface* surface)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(surface->w) * surface->h * 3);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return rgb;
    const int bpp = surface->format->BytesPerPixel;
    size_t out = 0;
    for (int y = 0; y < surface->h; y++) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; x++) {
            uint32_t pixel = 0;
            if (bpp == 2) {
                uint16_t v;
                // Copied out rather than read through a cast pointer, which keeps clear of
                // alignment and aliasing rules. The value stays in native byte order, as
                // SDL_GetRGB takes it.
                std::memcpy(&v, row + 2 * x, 2);
                pixel = v;
            } else if (bpp == 4) {
                std::memcpy(&pixel, row + 4 * x, 4);
            }
            SDL_GetRGB(pixel, surface->format, &rgb[out], &rgb[out + 1], &rgb[out + 2]);
            out += 3;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return rgb;
}

}  // namespace

bool write_png(SDL_Surface* surface, const std::string& path, int scale)
{
    if (scale < 1 || scale > MAX_SHOT_SCALE) {
        std::fprintf(stderr, "brax-replay: cannot scale %s by %d\n", path.c_str(), scale);
        return false;
    }
    const std::vector<uint8_t> rgb = rgb_rows(surface);
    PngPicture shot;
    shot.width = surface->w * scale;
    shot.height = surface->h * scale;
    shot.channels = PNG_RGB;
    shot.bytes.resize(static_cast<size_t>(shot.width) * shot.height * PNG_RGB);
    // Each pixel's three bytes scale times across, each row scale times down.
    uint8_t* out = shot.bytes.data();
    for (int y = 0; y < shot.height; y++) {
        // Integer division repeats the source: at scale 2, output rows 0 and 1 both read row 0,
        // and output column 5 reads column 2, at byte 6.
        const uint8_t* source = &rgb[static_cast<size_t>(y / scale) * surface->w * PNG_RGB];
        for (int x = 0; x < shot.width; x++, out += PNG_RGB)
            std::memcpy(out, source + (x / scale) * PNG_RGB, PNG_RGB);
    }
    const std::string error = png_write(path, shot, PNG_DEFAULT_PACKING);
    if (!error.empty())
        std::fprintf(stderr, "brax-replay: %s\n", error.c_str());
    return error.empty();
}
