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

int glyph_width(const SDL_Surface* sheet) { return sheet->w / GLYPH_CELLS; }

void free_sheet(SDL_Surface*& sheet)
{
    SDL_FreeSurface(sheet);
    sheet = nullptr;
}

// The picture of a TextLine, width pixels wide (the glyphs that fit),
// drawn onto the sheet's key colour in the sheet's format and keyed on it.
// Copying the glyphs' unkeyed pixels unchanged and then blitting them as
// the glyphs would be blitted gives the screen the very same pixels.
SDL_Surface* text_picture(SDL_Surface* sheet, const char* text, int width)
{
    const SDL_PixelFormat* f = sheet->format;
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, sheet->h, f->BitsPerPixel, f->Rmask,
                                                f->Gmask, f->Bmask, f->Amask);
    if (!picture)
        return nullptr;
    const Uint32 key = f->colorkey;
    if (SDL_FillRect(picture, nullptr, key) != 0) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    blit_text(picture, sheet, text, 0, 0);
    if (SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL, key) != 0) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

SDL_Surface* sheet_for(int red) { return red == INVERSE_RED ? inverse_font : normal_font; }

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
    blit_text(screen, sheet_for(red), text, x, y);
}

int text_width(const char* text)
{
    if (!normal_font || !text)
        return 0;
    return static_cast<int>(std::strlen(text)) * glyph_width(normal_font);
}

int line_height() { return normal_font ? normal_font->h : 0; }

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
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(gw),
                   static_cast<Uint16>(sheet->h)};
    for (size_t i = 0; i < n; i++) {
        int cell = static_cast<unsigned char>(text[i]);
        SDL_Rect from = {static_cast<Sint16>(cell * gw), 0, static_cast<Uint16>(gw),
                         static_cast<Uint16>(sheet->h)};
        SDL_BlitSurface(sheet, &from, destination, &to);
        to.x = static_cast<Sint16>(to.x + gw);
    }
}

void draw_text_line(TextLine& line, int x, int y, const char* text, int red)
{
    SDL_Surface* sheet = sheet_for(red);
    // Off the screen's top-left, draw_text's glyphs move along with SDL's
    // clipping; the picture would not.
    const bool on_screen = screen && sheet && text && x >= 0 && y >= 0 && x < screen->w && y < screen->h;
    const size_t length = on_screen ? std::strlen(text) : 0;
    const int gw = on_screen ? glyph_width(sheet) : 0;
    if (!on_screen || length >= sizeof line.text || !(sheet->flags & SDL_SRCCOLORKEY) ||
        sheet->format->Amask != 0 || gw == 0) {
        draw_text(x, y, text, red, 0, 0);
        return;
    }
    // As wide as the glyphs that fit whole left of the screen's right edge.
    const int width = static_cast<int>(std::min<size_t>(length, (screen->w - x) / gw)) * gw;
    if (width == 0)
        return;
    if (!line.picture || line.sheet != sheet || line.picture->w != width ||
        std::strcmp(line.text, text) != 0) {
        free_text_line(line);
        line.picture = text_picture(sheet, text, width);
        if (!line.picture) {
            draw_text(x, y, text, red, 0, 0);
            return;
        }
        line.sheet = sheet;
        std::strcpy(line.text, text);
    }
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(line.picture, nullptr, screen, &to);
}

void free_text_line(TextLine& line)
{
    SDL_FreeSurface(line.picture);
    line = TextLine{};
}
