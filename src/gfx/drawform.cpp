// drawform.cpp -- faster forms of the pictures that never change once loaded
#include "gfx/drawform.h"
#include "gfx/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Blending a 32-bit picture onto a 16-bit display, SDL keeps five bits of
// each pixel's alpha and draws alpha 248 to 254 as opaque; its run-length
// encoded form blends those at 31/32 instead. Making them 255 before the
// encoding draws them as the plain picture does: the same screen pixels.
// (Alpha 1 to 7 is a zero blend in both forms and stays.)
void snap_near_opaque_alpha(SDL_Surface* picture)
{
    const SDL_Surface* display = SDL_GetVideoSurface();
    if (!display || display->format->BitsPerPixel != 16 || picture->format->BytesPerPixel != 4)
        return;
    const SDL_PixelFormat* f = picture->format;
    if (SDL_LockSurface(picture) != 0)
        return;
    for (int y = 0; y < picture->h; y++) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; x++) {
            const uint32_t alpha = (row[x] & f->Amask) >> f->Ashift;
            if (alpha >= 248)
                row[x] |= f->Amask;
        }
    }
    SDL_UnlockSurface(picture);
}

// Pixels with less alpha than this leave a 16-bit display untouched (SDL
// blends with five bits of alpha): the invisible pixels of a picture.
constexpr uint32_t VISIBLE_ALPHA = 8;

// Faster forms to draw pictures from. The screen is drawn many times a
// frame from a few pictures that are mostly transparent, and the plain
// blit blends every pixel of them, seen or not. So such a picture is also
// kept as pieces: the areas of it that have visible pixels, each a copy of
// its own, run-length encoded (SDL then passes over a transparent run at
// once, copies an opaque one, and keeps the translucent pixels ready to
// blend with the 16-bit display). blit_region draws them onto
// the screen in the picture's place: the same screen pixels for a fraction
// of the work. The picture itself stays as loaded: the collision pass
// reads the sprites' pixels, and SDL gives back only an approximation of
// an encoded picture's pixels.
//
// Each form holds a reference to its picture, so a picture replaced and
// freed elsewhere (tests install their own sprites) stays allocated, and no
// new surface can take its address and be drawn from the old pieces.
struct Piece {
    SDL_Rect area;         // in the picture
    SDL_Surface* surface;  // those pixels, blended like the picture
};
// copy_region's result for one rectangle of the picture, row by row
// without padding: the collision pass asks for the same frame of the craft
// every frame, and SDL's blend of it onto zero always gives these bytes.
struct Copy {
    int x, y, w, h;
    std::vector<uint8_t> bytes;
};
struct DrawingForm {
    SDL_Surface* picture;
    std::vector<Piece> pieces;
    bool sprite;               // one of the run-long sprite images
    std::vector<Copy> copies;  // made by copy_region so far
};
std::vector<DrawingForm> drawing_forms;

// A picture splits into at most this many bands of rows, and a band into at
// most this many pieces; beyond that it stays whole, as pieces only pay
// while few (each is one more blit). Visible columns closer than MIN_GAP
// stay in one piece.
constexpr int MAX_BANDS = 4;
constexpr int MAX_PIECES_PER_BAND = 4;
constexpr int MIN_GAP = 8;
constexpr int PLAIN_BELOW_WIDTH = 8;

uint32_t alpha_at(const SDL_Surface* picture, int x, int y)
{
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
    return (row[x] & picture->format->Amask) >> picture->format->Ashift;
}

// The visible columns of one row of a cell, as a bit per column.
std::vector<bool> visible_columns(const SDL_Surface* picture, const SDL_Rect& cell, int y)
{
    std::vector<bool> visible(cell.w);
    for (int x = 0; x < cell.w; x++)
        visible[x] = alpha_at(picture, cell.x + x, y) >= VISIBLE_ALPHA;
    return visible;
}

// The areas of a cell of the picture worth drawing: bands of rows that show
// the same visible columns, cut where a wide transparent gap lies between
// them; the whole cell when that would make too many.
std::vector<SDL_Rect> visible_areas(const SDL_Surface* picture, const SDL_Rect& cell)
{
    std::vector<SDL_Rect> areas;
    int bands = 0;
    for (int top = cell.y; top < cell.y + cell.h;) {
        const std::vector<bool> columns = visible_columns(picture, cell, top);
        int bottom = top + 1;
        while (bottom < cell.y + cell.h && visible_columns(picture, cell, bottom) == columns)
            bottom++;
        std::vector<SDL_Rect> band;
        for (int x = 0; x < cell.w;) {
            if (!columns[x]) {
                x++;
                continue;
            }
            int end = x + 1;  // past the last visible column of this piece
            for (int next = end; next < cell.w && next < end + MIN_GAP; next++)
                if (columns[next])
                    end = next + 1;
            band.push_back({static_cast<Sint16>(cell.x + x), static_cast<Sint16>(top),
                            static_cast<Uint16>(end - x), static_cast<Uint16>(bottom - top)});
            x = end;
        }
        if (!band.empty() && ++bands > MAX_BANDS)
            return {cell};
        if (band.size() > MAX_PIECES_PER_BAND) {
            const int left = band.front().x, right = band.back().x + band.back().w;
            band = {{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                     static_cast<Uint16>(bottom - top)}};
        }
        areas.insert(areas.end(), band.begin(), band.end());
        top = bottom;
    }
    return areas;
}

// A copy of one area of the picture, blended like it: run-length encoded,
// but for a strip narrower than PLAIN_BELOW_WIDTH, where the encoding's
// work per row costs more than it saves.
SDL_Surface* piece_of(SDL_Surface* picture, const SDL_Rect& area)
{
    const SDL_PixelFormat* f = picture->format;
    SDL_Surface* copy =
        SDL_CreateRGBSurface(SDL_SWSURFACE, area.w, area.h, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!copy || SDL_LockSurface(copy) != 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    for (int y = 0; y < area.h; y++) {
        std::memcpy(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch,
                    static_cast<const uint8_t*>(picture->pixels) + (area.y + y) * picture->pitch + area.x * 4,
                    static_cast<size_t>(area.w) * 4);
    }
    SDL_UnlockSurface(copy);
    if (area.w < PLAIN_BELOW_WIDTH) {
        SDL_SetAlpha(copy, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        return copy;
    }
    // Through sdl12-compat only a conversion asks SDL for the encoding
    // (SDL_SetAlpha's SDL_RLEACCEL is dropped for per-pixel alpha). SDL
    // encodes it at its first blit, for the surface blitted to.
    snap_near_opaque_alpha(copy);
    SDL_Surface* encoded = SDL_ConvertSurface(copy, copy->format, SDL_SRCALPHA | SDL_RLEACCEL);
    SDL_FreeSurface(copy);
    return encoded;
}

std::vector<DrawingForm>::iterator forget(std::vector<DrawingForm>::iterator form)
{
    for (Piece& piece : form->pieces)
        SDL_FreeSurface(piece.surface);
    SDL_FreeSurface(form->picture);  // our reference only, while others hold it
    return drawing_forms.erase(form);
}

std::vector<DrawingForm>::iterator drawing_form_of(const SDL_Surface* picture)
{
    return std::find_if(drawing_forms.begin(), drawing_forms.end(),
                        [picture](const DrawingForm& form) { return form.picture == picture; });
}

// Blits the from rectangle of a picture with a drawing form onto the screen
// at to, piece by piece: each piece draws its part of the rectangle where
// the whole picture would have drawn it; SDL clips each at the screen.
int blit_pieces(const DrawingForm& form, const SDL_Rect& from, const SDL_Rect& to)
{
    int result = 0;
    for (const Piece& piece : form.pieces) {
        const int left = std::max<int>(from.x, piece.area.x);
        const int top = std::max<int>(from.y, piece.area.y);
        const int right = std::min<int>(from.x + from.w, piece.area.x + piece.area.w);
        const int bottom = std::min<int>(from.y + from.h, piece.area.y + piece.area.h);
        if (left >= right || top >= bottom)
            continue;
        SDL_Rect part = {static_cast<Sint16>(left - piece.area.x), static_cast<Sint16>(top - piece.area.y),
                         static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
        SDL_Rect at = {static_cast<Sint16>(to.x + (left - from.x)),
                       static_cast<Sint16>(to.y + (top - from.y)), part.w, part.h};
        if (SDL_BlitSurface(piece.surface, &part, screen, &at) != 0)
            result = -1;
    }
    return result;
}

}  // namespace

void add_drawing_form(SDL_Surface* picture, int cell_w, bool sprite)
{
    // What is invisible, and the near-opaque snap, hold for a 16-bit display.
    const SDL_Surface* display = SDL_GetVideoSurface();
    if (!display || display->format->BitsPerPixel != 16)
        return;
    if (!picture || picture->format->BytesPerPixel != 4 || picture->format->Amask == 0 || cell_w <= 0 ||
        SDL_LockSurface(picture) != 0)
        return;
    DrawingForm form{picture, {}, sprite, {}};
    std::vector<SDL_Rect> areas;
    for (int x = 0; x < picture->w; x += cell_w) {
        const SDL_Rect cell = {static_cast<Sint16>(x), 0,
                               static_cast<Uint16>(std::min(cell_w, picture->w - x)),
                               static_cast<Uint16>(picture->h)};
        const std::vector<SDL_Rect> found = visible_areas(picture, cell);
        areas.insert(areas.end(), found.begin(), found.end());
    }
    bool whole = true;
    for (const SDL_Rect& area : areas) {
        SDL_Surface* surface = piece_of(picture, area);
        whole = whole && surface;
        form.pieces.push_back({area, surface});
    }
    SDL_UnlockSurface(picture);
    if (!whole) {
        for (Piece& piece : form.pieces)
            SDL_FreeSurface(piece.surface);
        return;
    }
    picture->refcount++;
    drawing_forms.push_back(std::move(form));
}

void free_drawing_form(SDL_Surface* picture)
{
    auto form = drawing_form_of(picture);
    if (form != drawing_forms.end())
        forget(form);
}

void free_sprite_forms()
{
    for (auto form = drawing_forms.begin(); form != drawing_forms.end();)
        form = form->sprite ? forget(form) : form + 1;
}

bool blit_drawing_form(SDL_Surface* picture, const SDL_Rect& from, const SDL_Rect& to, int* result)
{
    auto form = drawing_form_of(picture);
    if (form == drawing_forms.end())
        return false;
    *result = blit_pieces(*form, from, to);
    return true;
}

bool fill_kept_copy(SDL_Surface* picture, int x, int y, int w, int h, SDL_Surface* copy)
{
    auto form = drawing_form_of(picture);
    if (form == drawing_forms.end())
        return false;
    auto kept = std::find_if(form->copies.begin(), form->copies.end(),
                             [=](const Copy& c) { return c.x == x && c.y == y && c.w == w && c.h == h; });
    if (kept == form->copies.end() || SDL_LockSurface(copy) != 0)
        return false;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; r++)
        std::memcpy(static_cast<uint8_t*>(copy->pixels) + r * copy->pitch, kept->bytes.data() + r * row, row);
    SDL_UnlockSurface(copy);
    return true;
}

void keep_copy(SDL_Surface* picture, int x, int y, int w, int h, SDL_Surface* copy)
{
    auto form = drawing_form_of(picture);
    if (form == drawing_forms.end() || SDL_LockSurface(copy) != 0)
        return;
    const size_t row = static_cast<size_t>(w) * 4;
    Copy made{x, y, w, h, std::vector<uint8_t>(row * h)};
    for (int r = 0; r < h; r++)
        std::memcpy(made.bytes.data() + r * row, static_cast<const uint8_t*>(copy->pixels) + r * copy->pitch,
                    row);
    SDL_UnlockSurface(copy);
    form->copies.push_back(std::move(made));
}
