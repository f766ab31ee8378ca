// assets.h -- one entry point per family of generated files, called by
// main.cpp. Each returns false after printing what went wrong.
#pragma once
#include <string>

#include "raster.h"

namespace ag {

// sprites.cpp: player, explode, alien1-3, power, bullet (gfx/*.png).
bool write_sprites(const std::string& gfx_dir);
// The player's craft drawn onto `img`, centred at (cx, cy), `scale` times the
// in-game size, turned `deg` degrees clockwise. Screens reuse it.
void draw_craft(Image& img, float cx, float cy, float scale, float deg);

// screens.cpp: star field, overlay, intro, title, menu, items, credits,
// level-complete and game-over pictures. `title_png` (if not empty) gets a
// PNG copy of the title picture for the documentation.
bool write_screens(const std::string& gfx_dir, const std::string& title_png);
// The star field every screen is painted on; `seed` picks the sky.
Image star_field(int w, int h, uint32_t seed, float nebula);

// font.cpp writes the font sheets (see font.h).

// audio.cpp: thrust, blowback, explosion, collect (sfx/*.wav).
bool write_sounds(const std::string& sfx_dir);

// music.cpp: the title tune (music/spar.ogg).
bool write_music(const std::string& music_dir);

}  // namespace ag
