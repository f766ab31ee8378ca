// font.cpp -- PLACEHOLDER until the bitmap font lands: no sheets, no text
#include "gfx/font.h"

SDL_Surface* normal_font = nullptr;
SDL_Surface* inverse_font = nullptr;

void load_fonts() {}
void free_fonts() {}
SDL_Surface* read_font_sheet(const char*) { return nullptr; }
void draw_text(int, int, const char*, int, int, int) {}
int text_width(const char*) { return 0; }
int line_height() { return 0; }
void blit_text(SDL_Surface*, SDL_Surface*, const char*, int, int) {}
