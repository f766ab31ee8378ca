// png_write.h -- the tools' PNG writer: brax-assetgen's pictures and icons,
// and brax-replay's screenshots.
//
// 8-bit RGB or RGBA, no time stamp and no text chunks, so that the same
// pixels always give the same bytes (data/, the committed icons and the
// golden screenshots are compared byte for byte).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How hard zlib packs the picture (0 to 9, or libpng's default). The
// game's data files are packed tightest; the icons and the screenshots
// keep libpng's default, as they always have: another level is other bytes.
constexpr int PNG_DEFAULT_PACKING = -1;
constexpr int PNG_TIGHTEST_PACKING = 9;

constexpr int PNG_RGB = 3;   // bytes a pixel: R, G, B
constexpr int PNG_RGBA = 4;  // R, G, B, A, straight alpha

struct PngPicture {
    int width = 0;
    int height = 0;
    int channels = PNG_RGB;      // PNG_RGB or PNG_RGBA
    std::vector<uint8_t> bytes;  // rows top to bottom, width * channels bytes each
};

// Writes picture to path. Returns "" when done, or why not ("cannot write
// PATH: reason"), the caller saying which program it is; a file begun and
// not finished is removed.
std::string png_write(const std::string& path, const PngPicture& picture, int packing);
