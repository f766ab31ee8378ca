// front_support.h -- test support for the front-end screens: a data tree of
// plain pictures in known colours, and a record of every flipped frame
#pragma once
#include <SDL/SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "support/headless.h"

// Colours of the fixture pictures, 0xRRGGBB, each exact in the 16-bit
// display format (5 bits of red and blue, 6 of green).
namespace fixture {
constexpr uint32_t STARFIELD = 0x000080;   // starfld1.bmp: leaderboard, entry
constexpr uint32_t MENU = 0x008000;        // menu.bmp
constexpr uint32_t CREDITS = 0x800080;     // credits.png
constexpr uint32_t INTRO1 = 0xF80000;      // Intro1.bmp
constexpr uint32_t INTRO2 = 0x0000F8;      // Intro2.bmp
constexpr uint32_t PAUSE_BACK = 0x808000;  // what the tests pass to the pause menu
// Item pictures: item 0 is 100 x 30 unselected and 120 x 40 selected,
// item 1 is 100 x 30 in both looks.
constexpr uint32_t ITEM0_OFF = 0x404040;
constexpr uint32_t ITEM0_ON = 0xF8FC00;
constexpr uint32_t ITEM1_OFF = 0x808080;
constexpr uint32_t ITEM1_ON = 0x00FCF8;
}  // namespace fixture

// A scratch working directory whose data/gfx holds plain pictures of the
// colours above (menus, intro, star field, credits, sprites), the real font
// sheets linked from the repository, and the repository's sounds and music.
class FrontData {
  public:
    FrontData();
    const std::string& path() const { return dir_.path(); }
    // Removes one picture, e.g. "credits.png".
    void remove_picture(const std::string& name);

  private:
    ScratchDir dir_;
};

// True when two colours differ by at most 8 in every channel.
bool close_colour(uint32_t a, uint32_t b);

// One flipped frame: when, and the colour at each watched point.
struct Flipped {
    uint32_t at_ms;
    std::vector<uint32_t> colours;
};

// Records every flip from now on: its time, the colours at points, and
// a copy of the latest frame. Clears what was recorded before.
void watch_flips(const std::vector<SDL_Rect>& points);
const std::vector<Flipped>& flipped();
SDL_Surface* last_frame();  // null before the first flip

// A screen-format surface filled with one colour, for building the frame
// a screen is expected to show (text on it with blit_text). Caller frees.
SDL_Surface* blank_frame(uint32_t rgb);

// Number of pixels in which two same-sized surfaces differ.
int differing_pixels(SDL_Surface* a, SDL_Surface* b);

// The real font's sheets are there (the text checks need them).
bool real_font_loaded();
