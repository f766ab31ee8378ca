// surface.cpp -- the display surface, picture loading, blits and flip_screen
#include "gfx/surface.h"
#include "gfx/drawform.h"
#include "platform/flip.h"

#include <SDL/SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Surface* screen = nullptr;

// Pixel masks of the 32-bit collision mask: bytes R, G, B, A in memory on
// a little-endian machine.
constexpr uint32_t MASK_R = 0x000000FF;
constexpr uint32_t MASK_G = 0x0000FF00;
constexpr uint32_t MASK_B = 0x00FF0000;
constexpr uint32_t MASK_A = 0xFF000000;

namespace {

SDL_Surface* to_display_format(SDL_Surface* loaded, Conversion conversion)
{
    switch (conversion) {
    case Conversion::Opaque:
        return SDL_DisplayFormat(loaded);
    case Conversion::Alpha:
        return SDL_DisplayFormatAlpha(loaded);
    case Conversion::Overlay: {
        SDL_Surface* converted = SDL_DisplayFormatAlpha(loaded);
        if (converted)
            add_drawing_form(converted, converted->w, false);
        return converted;
    }
    }
    return nullptr;
}

// Bytes of whole rows copied at a time by copy_whole_rows: in a browser
// every copy of 512 bytes or more is a call out to JavaScript, so the
// fewer the better; up to about 2 KB glibc copies with vector moves, and
// beyond that with rep movsb, which callgrind counts as an instruction a
// byte (make callgrind measures the frame in instructions).
constexpr size_t ROWS_COPY_BYTES = 2048;

// Whole rows of an opaque picture in the destination's own format (the
// background onto the screen), a few rows a copy where SDL copies one.
// Anything else (keyed, translucent, another format, a part of a row, a
// rectangle that SDL would clip) is left to SDL: returns false.
bool copy_whole_rows(SDL_Surface* source, SDL_Surface* destination, const SDL_Rect& from, const SDL_Rect& to)
{
    const SDL_PixelFormat* a = source->format;
    const SDL_PixelFormat* b = destination->format;
    const SDL_Rect& clip = destination->clip_rect;
    const bool same_format = a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask &&
                             a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
                             !a->palette && !b->palette;
    const bool whole_rows = from.x == 0 && to.x == 0 && from.w == source->w && from.w == destination->w &&
                            source->pitch == destination->pitch;
    const bool unclipped = clip.x == 0 && clip.y == 0 && clip.w == destination->w &&
                           clip.h == destination->h && from.y >= 0 && to.y >= 0 &&
                           from.y + from.h <= source->h && to.y + from.h <= destination->h;
    if ((source->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) || !same_format || !whole_rows || !unclipped ||
        SDL_MUSTLOCK(source) || SDL_MUSTLOCK(destination) || source == destination)
        return false;
    const size_t pitch = source->pitch;
    const int rows_a_copy = std::max<int>(1, static_cast<int>(ROWS_COPY_BYTES / pitch));
    auto* to_row = static_cast<uint8_t*>(destination->pixels) + to.y * pitch;
    const auto* from_row = static_cast<const uint8_t*>(source->pixels) + from.y * pitch;
    for (int y = 0; y < from.h; y += rows_a_copy) {
        const int rows = std::min(rows_a_copy, from.h - y);
        std::memcpy(to_row + y * pitch, from_row + y * pitch, rows * pitch);
    }
    return true;
}

}  // namespace

SDL_Surface* convert_image(SDL_Surface* loaded, Conversion conversion)
{
    if (!loaded)
        return nullptr;
    SDL_Surface* converted = to_display_format(loaded, conversion);
    SDL_FreeSurface(loaded);
    if (!converted)
        std::fprintf(stderr, "Error: %s\n", SDL_GetError());
    return converted;
}

SDL_Surface* load_image(const char* path, Conversion conversion)
{
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "Error: %s", SDL_GetError());
        std::exit(1);
    }
    // A picture that loads but cannot be converted is as unusable as a
    // missing one: the screens never draw from a null surface.
    SDL_Surface* converted = convert_image(loaded, conversion);
    if (!converted)
        std::exit(1);
    return converted;
}

void free_image(SDL_Surface* picture)
{
    free_drawing_form(picture);
    SDL_FreeSurface(picture);
}

void blit_region(SDL_Surface* source, SDL_Surface* destination, int sx, int sy, int dx, int dy, int w, int h)
{
    // sdl12-compat dereferences a null surface; a missing picture draws nothing.
    if (!source || !destination)
        return;
    // SDL_Rect keeps the low 16 bits of each value.
    SDL_Rect from = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect to = {static_cast<Sint16>(dx), static_cast<Sint16>(dy), static_cast<Uint16>(w),
                   static_cast<Uint16>(h)};
    // Onto the screen, a picture with a drawing form is drawn through it.
    int result = 0;
    if ((destination != screen || !blit_drawing_form(source, from, to, &result)) &&
        !copy_whole_rows(source, destination, from, to))
        result = SDL_BlitSurface(source, &from, destination, &to);
    if (result != 0) {
        const char* error = SDL_GetError();
        if (std::strlen(error) > 1)
            std::fprintf(stderr, "Error: %s\n", error);
    }
}

void blit_whole(SDL_Surface* image, int x, int y)
{
    if (image)
        blit_region(image, screen, 0, 0, x, y, image->w, image->h);
}

SDL_Surface* copy_region(SDL_Surface* source, int x, int y, int w, int h)
{
    if (!source)
        return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurface(source->flags, w, h, 32, MASK_R, MASK_G, MASK_B, MASK_A);
    if (!copy) {
        std::fprintf(stderr, "Error: %s\n", SDL_GetError());
        return nullptr;
    }
    // A picture with a drawing form does not change: the bytes of its
    // first copy of a rectangle serve every later one.
    if (!fill_kept_copy(source, x, y, w, h, copy)) {
        blit_region(source, copy, x, y, 0, 0, w, h);
        keep_copy(source, x, y, w, h, copy);
    }
    return copy;
}

void clear_screen(uint32_t colour)
{
    if (screen)
        SDL_FillRect(screen, nullptr, colour);
}

void flip_screen(SDL_Surface* surface) { flip_frame(surface); }
