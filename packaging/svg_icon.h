// svg_icon.h -- the game's icon, from the hand-drawn brax.svg to pixels and PNG
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads the SVG at svg_path and rasterises it into size x size pixels:
// rows of size * 4 bytes, R G B A, straight alpha. Called by make_icon
// (the desktop icons) and brax-assetgen (the window icon under data/).
// On an unreadable file or an element it cannot draw it prints why and
// ends the process with status 1. size is in pixels, 1 to 1024.
std::vector<uint8_t> svg_icon_rgba(const std::string& svg_path, int size);

// Writes pixels from svg_icon_rgba as an 8-bit RGBA PNG without timestamps
// (the same pixels always give the same bytes); on failure removes the
// file, prints why and ends the process with status 1.
void svg_icon_write_png(const std::string& path, const std::vector<uint8_t>& pixels, int size);
