// font.h -- fixed-width bitmap-font text from two TGA sheets
#pragma once
#include <SDL/SDL.h>

// The sheets: 256 glyph cells in one row, glyph width = sheet width / 256.
// Null until load_fonts, and when a sheet could not be read.
extern SDL_Surface* normal_font;   // "data/gfx/simplefont.tga"
extern SDL_Surface* inverse_font;  // "data/gfx/simplefont_inv.tga"

// Loads both sheets. Called first thing by the title sequence.
void load_fonts();

// Frees both sheets and sets them to null. Called by the exit handler.
void free_fonts();

// Reads a sheet and prepares it for drawing (black transparent, display
// format). Null, after "Error Loading Font" on stderr, when it cannot.
SDL_Surface* read_font_sheet(const char* path);

// The red component that selects the inverse sheet; any other red draws
// with the normal one.
constexpr int INVERSE_RED = 100;

// The shades the screens draw text in, given to draw_text as red, green
// and blue alike.
enum TextColour : int {
    TEXT_WHITE = 255,              // the normal sheet: prompts, titles, the score line
    TEXT_HIGHLIGHT = INVERSE_RED,  // the inverse sheet: the letter under the entry's cursor
};

// Draws text on the screen with its top-left corner at (x, y): with the
// inverse sheet when red is INVERSE_RED, else the normal one. Only red
// matters.
void draw_text(int x, int y, const char* text, int red, int green, int blue);

// Width of text in pixels: its length times the normal glyph width; 0
// when the normal sheet is absent.
int text_width(const char* text);

// Height of a line of text: the normal sheet's height; 0 when absent.
int line_height();

// Draws text from sheet onto destination at (x, y): only glyphs that fit
// whole left of the right edge are drawn.
void blit_text(SDL_Surface* destination, SDL_Surface* sheet, const char* text, int x, int y);

// A line of text kept drawn for a spot drawn every frame with a text that
// seldom changes (the game's score line): one blit instead of one per
// glyph. Zero-initialise it; free_text_line frees it.
struct TextLine {
    SDL_Surface* picture;  // the glyphs, keyed like their sheet; null until drawn
    SDL_Surface* sheet;    // the sheet and text it was drawn from
    char text[64];
};

// Draws text as draw_text(x, y, text, red, ...) draws it, the same screen
// pixels, from line's picture; redraws the picture first when the text,
// the sheet or the screen's width has changed. A spot not on the screen,
// a text too long for the line or a picture that cannot be made is drawn
// by draw_text itself. Called by the game's frame for score and lives.
void draw_text_line(TextLine& line, int x, int y, const char* text, int red);

// Frees line's picture and empties it. Called when the game's pictures go.
void free_text_line(TextLine& line);
