// icon.h -- the game's icon in every size a player's system asks for,
// drawn from the hand-drawn packaging/brax.svg by this generator's renderer.
#pragma once
#include <string>

namespace ag {

// Draws the icon from the SVG at svg_path into:
//   gfx_dir/icon.png: 32 x 32, the window's icon (SDL_WM_SetIcon);
//   icon_dir (unless empty): brax-48.png (the desktop's and the Debian
//   package's hicolor icon), brax-192.png and brax-512.png (the web site's
//   manifest) and brax.ico (brax.exe's icon: 16 to 256 pixels).
// False after printing why a file could not be written. An SVG it cannot
// draw exactly (anything but flat polygons with round-joined outlines) is
// refused: it prints why and ends the process with status 1.
bool write_icons(const std::string& svg_path, const std::string& gfx_dir, const std::string& icon_dir);

}  // namespace ag
