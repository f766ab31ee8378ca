// font.h -- the game's two lettering styles.
//
// The 8 x 8 bitmap font: glyphs for ASCII 32..126 drawn here as pixel
// patterns, written out as the two TGA sheets the game prints text with and
// also used by the generator for small text on its own pictures.
//
// The display font: chamfered vector strokes rendered through a distance
// field, for titles, menu words and big lettering.
#pragma once
#include <string>

#include "raster.h"

namespace ag {

// Row bits of glyph `ch`, bit 7 = leftmost pixel. Non-printable codes are
// blank.
const uint8_t* glyph_rows(unsigned char ch);

// Writes simplefont.tga and simplefont_inv.tga into `gfx_dir`.
bool write_font_sheets(const std::string& gfx_dir);

// Draws `text` with the 8 x 8 font at (x, y), each font pixel `scale`
// canvas pixels, coloured top to bottom from `top` to `bottom`; `shadow`
// (if its alpha is non-zero) is drawn one canvas pixel down-right first.
void bitmap_text(Image& img, const std::string& text, int x, int y, Colour top, Colour bottom, int scale = 1,
                 Colour shadow = {});
int bitmap_text_width(const std::string& text, int scale = 1);

// Display lettering: `size` is the cap height in pixels.
struct LetterStyle {
    float size = 24.f;
    float weight = 0.16f;   // half stroke width, in cap heights
    float spacing = 0.26f;  // extra gap between letters, in cap heights
    Colour top = rgb(255, 255, 255);
    Colour bottom = rgb(120, 200, 255);
    Colour outline = rgb(10, 20, 60);
    float outline_px = 1.5f;  // outline thickness
    Colour glow = rgb(60, 140, 255);
    float glow_px = 0.f;  // 0 = no glow
    float glow_k = 0.8f;
    float slant = 0.f;   // x shift per pixel of height (italic)
    bool shine = false;  // a bright band across the upper half
};

float display_text_width(const std::string& text, const LetterStyle& st);
// Top-left of the capitals at (x, y).
void display_text(Image& img, const std::string& text, float x, float y, const LetterStyle& st);
void display_text_centered(Image& img, const std::string& text, float cx, float y, const LetterStyle& st);

}  // namespace ag
