// png_write.cpp -- the tools' PNG writer, through libpng (png_write.h)
#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// Returns an empty string on success, otherwise a message for the user.
std::string png_write(const std::string& path, const PngPicture& picture, int packing)
{
    const size_t row_bytes = static_cast<size_t>(picture.width) * picture.channels;
    // Checked before opening, so a rejected picture leaves an existing file alone. The exact size
    // match also keeps the row loop within the buffer: 2 x 3 RGBA needs 24 bytes.
    if (picture.width < 1 || picture.height < 1 ||
        (picture.channels != PNG_RGB && picture.channels != PNG_RGBA) ||
        picture.bytes.size() != row_bytes * picture.height)
        return "cannot write " + path + ": not a whole RGB or RGBA picture";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot write " + path + ": " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Handles both failed creation and later libpng errors, which jump back here. Testing info
    // first keeps setjmp from touching a null png. The partial file is closed, then removed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        std::remove(path.c_str());
        return "cannot write " + path + ": libpng could not encode it";
    }
    png_init_io(png, file);
    if (packing != PNG_DEFAULT_PACKING)
        png_set_compression_level(png, packing);
    // The header settings must be in place before png_write_info writes them.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, picture.channels == PNG_RGBA ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out top first, packed without padding.
    for (int y = 0; y < picture.height; y++)
        png_write_row(png, &picture.bytes[y * row_bytes]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a write error may first show up here.
    if (std::fclose(file) != 0) {
        std::remove(path.c_str());
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    return "";
}
