// font.cpp -- fixed-width bitmap-font text from two TGA sheets
#include "gfx/font.h"
#include "gfx/surface.h"
#include "gfx/tga.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

SDL_Surface* normal_font = nullptr;
SDL_Surface* inverse_font = nullptr;

namespace {

// Glyph cells in a sheet's single row, one per byte value.
constexpr int GLYPH_CELLS = 256;

// The red component that selects the inverse sheet.
constexpr int INVERSE_RED = 100;

int glyph_width(const SDL_Surface* sheet) { return sheet->w / GLYPH_CELLS; }

void free_sheet(SDL_Surface*& sheet)
{
    SDL_FreeSurface(sheet);
    sheet = nullptr;
}

}  // namespace

SDL_Surface* read_font_sheet(const char* path)
{
    SDL_Surface* loaded = LoadTargaImage(path);
    // A sheet narrower than 256 pixels has glyphs 0 pixels wide: nothing
    // could be drawn or measured with it.
    if (loaded && loaded->w < GLYPH_CELLS)
        free_sheet(loaded);
    if (!loaded) {
        std::fprintf(stderr, "Error Loading Font");
        return nullptr;
    }
    // Black is transparent; the key carries over to the display format.
    SDL_SetColorKey(loaded, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_Surface* sheet = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!sheet)
        std::fprintf(stderr, "Error Loading Font");
    return sheet;
}

void load_fonts()
{
    free_fonts();
    normal_font = read_font_sheet("data/gfx/simplefont.tga");
    inverse_font = read_font_sheet("data/gfx/simplefont_inv.tga");
}

void free_fonts()
{
    free_sheet(normal_font);
    free_sheet(inverse_font);
}

void draw_text(int x, int y, const char* text, int red, int /*green*/, int /*blue*/)
{
    blit_text(screen, red == INVERSE_RED ? inverse_font : normal_font, text, x, y);
}

int text_width(const char* text)
{
    if (!normal_font || !text)
        return 0;
    return static_cast<int>(std::strlen(text)) * glyph_width(normal_font);
}

int line_height()
{
    return normal_font ? normal_font->h : 0;
}

void blit_text(SDL_Surface* destination, SDL_Surface* sheet, const char* text, int x, int y)
{
    if (!destination || !sheet || !text)
        return;
    // x equal to the width passes here and then has room for no glyph.
    if (x > destination->w || y > destination->h)
        return;
    int gw = glyph_width(sheet);
    if (gw == 0)
        return;
    // Only glyphs that fit whole left of the right edge; 64-bit because x
    // may be far off to the left.
    int64_t room = (static_cast<int64_t>(destination->w) - x) / gw;
    size_t n = std::min(std::strlen(text), static_cast<size_t>(room));

    // One destination rectangle for the whole string: when SDL clips a
    // glyph at the left or top edge it moves the rectangle there, and the
    // following glyphs carry on from the moved position.
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y),
                   static_cast<Uint16>(gw), static_cast<Uint16>(sheet->h)};
    for (size_t i = 0; i < n; i++) {
        int cell = static_cast<unsigned char>(text[i]);
        SDL_Rect from = {static_cast<Sint16>(cell * gw), 0,
                         static_cast<Uint16>(gw), static_cast<Uint16>(sheet->h)};
        SDL_BlitSurface(sheet, &from, destination, &to);
        to.x = static_cast<Sint16>(to.x + gw);
    }
}
