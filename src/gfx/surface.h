// surface.h -- the display surface, picture loading, blits and flip_screen
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr int SCREEN_BPP = 16;

// The display surface, set once by start-up; owned by SDL.
extern SDL_Surface* screen;

// How a loaded picture is converted to the display's format.
enum class Conversion {
    Opaque,  // SDL_DisplayFormat: backgrounds and full-screen pictures
    Alpha,   // SDL_DisplayFormatAlpha: sprites and overlays, blended
    // As Alpha, for a mostly transparent picture drawn over every frame
    // (the game's score-line overlay). Besides the picture it keeps copies
    // of the areas with visible pixels, run-length encoded where they
    // have transparent runs to skip, and blit_region draws those onto the
    // screen instead: exactly the same pixels for a fraction of the work.
    // Free such a picture with free_image. (The sprite images get the
    // same from load_sprite_images, gfx/sprites.h.)
    Overlay,
};

// The fatal image load: loads the picture at path and converts it. When
// it cannot be loaded, prints "Error: <SDL's text>" (no newline) on stderr
// and ends the process with status 1; when it cannot be converted, the
// same. Never returns null.
SDL_Surface* load_image(const char* path, Conversion conversion);

// Converts a surface to the display format (alpha or not) and frees the
// original. On failure prints "Error: <SDL's text>\n" and returns null;
// the caller skips what needed it.
SDL_Surface* convert_image(SDL_Surface* loaded, Conversion conversion);

// Frees a picture from load_image or convert_image, with the drawing copies
// an Overlay picture keeps. Null is ignored.
void free_image(SDL_Surface* picture);

// Blits the w x h rectangle at (sx, sy) of source to (dx, dy) of
// destination, clipped by SDL. A failure is printed as "Error: %s\n" when
// SDL's error text is longer than one character. A null surface is
// skipped (nothing is drawn).
void blit_region(SDL_Surface* source, SDL_Surface* destination, int sx, int sy, int dx, int dy, int w, int h);

// Blits a whole picture with its top-left corner at (x, y) on the screen.
void blit_whole(SDL_Surface* image, int x, int y);

// A new 32-bit surface (bytes R, G, B, A) holding the w x h rectangle at
// (x, y) of source, blended onto zero. The collision pass's craft mask.
// Null, after "Error: %s\n" on stderr, when it cannot be made. The caller
// frees it. A sprite's rectangle is blended once; later copies of it get
// the same bytes.
SDL_Surface* copy_region(SDL_Surface* source, int x, int y, int w, int h);

// The pixel value of black in every display format.
constexpr uint32_t BLACK = 0;

// Fills the whole screen with the pixel value colour (callers pass BLACK).
void clear_screen(uint32_t colour);

// Shows the surface: flip_frame (platform/flip.h), which flips at most
// once per display refresh (FLIP_INTERVAL_MS), waiting out the rest first,
// so unpaced screens do not spin a desktop core.
void flip_screen(SDL_Surface* surface);
