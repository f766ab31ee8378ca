// frames.cpp -- frame hashes and PNG screenshots of the 16-bit screen
#include "frames.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

uint64_t fnv1a64(const void* bytes, size_t size, uint64_t hash)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; i++) {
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
    // One source row widened: each pixel's three bytes scale times over.
    std::vector<uint8_t> row(static_cast<size_t>(surface->w) * scale * 3);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "brax-replay: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        std::fprintf(stderr, "brax-replay: cannot encode %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w * scale),
                 static_cast<png_uint_32>(surface->h * scale), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface->h; y++) {
        const uint8_t* source = &rgb[static_cast<size_t>(y) * surface->w * 3];
        for (size_t x = 0; x < row.size() / 3; x++)
            std::memcpy(&row[x * 3], source + (x / scale) * 3, 3);
        for (int copy = 0; copy < scale; copy++)
            png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
