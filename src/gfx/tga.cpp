// tga.cpp -- reader for run-length encoded true-colour TGA files (the font sheets)
//
// Only the subset our font sheets use: image type 10 (run-length
// true-colour), 24 or 32 bits per pixel, origin bottom-left or top-left.
// Each file pixel is read with its own small fread and stored straight into
// the surface; no intermediate image is built.
#include "gfx/tga.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t HEADER_SIZE = 18;

// Header byte offsets.
constexpr int ID_LENGTH = 0;
constexpr int COLOURMAP_TYPE = 1;
constexpr int IMAGE_TYPE = 2;
constexpr int WIDTH = 12;
constexpr int HEIGHT = 14;
constexpr int DEPTH = 16;
constexpr int DESCRIPTOR = 17;

constexpr int RLE_TRUE_COLOUR = 10;
constexpr uint8_t ORIGIN_BITS = 0x30;
constexpr uint8_t ORIGIN_TOP_LEFT = 0x20;

// Surface masks: bytes R, G, B, A in memory on a little-endian machine.
constexpr uint32_t MASK_R = 0x000000FF;
constexpr uint32_t MASK_G = 0x0000FF00;
constexpr uint32_t MASK_B = 0x00FF0000;
constexpr uint32_t MASK_A = 0xFF000000;

// Where the next decoded pixel goes, and how many are still to come.
struct Cursor {
    SDL_Surface* surface;
    bool bottom_up;  // rows stored bottom to top (origin 0x00)
    int column;
    int row;
    uint64_t left;  // up to 65535 x 65535
};

// One pixel value as the surface stores it: R, G, B, A.
struct Pixel {
    uint8_t bytes[4];
};

// Reads one file pixel (B, G, R[, A]) into *pixel. A short read leaves
// *pixel as it was, so the last whole value read carries on.
bool read_pixel_value(FILE* file, int file_bytes, Pixel* pixel)
{
    uint8_t raw[4] = {0, 0, 0, 255};
    if (std::fread(raw, 1, static_cast<size_t>(file_bytes), file) != static_cast<size_t>(file_bytes))
        return false;
    *pixel = Pixel{{raw[2], raw[1], raw[0], file_bytes == 4 ? raw[3] : uint8_t{255}}};
    return true;
}

// Stores one pixel at the cursor and moves it on. The cursor never leaves
// the image while pixels are left: it visits exactly width x height places.
void store(Cursor& at, const Pixel& pixel)
{
    SDL_Surface* s = at.surface;
    size_t offset =
        static_cast<size_t>(at.row) * static_cast<size_t>(s->pitch) + static_cast<size_t>(at.column) * 4;
    std::memcpy(static_cast<uint8_t*>(s->pixels) + offset, pixel.bytes, 4);
    at.left--;
    if (++at.column == s->w) {
        at.column = 0;
        at.row += at.bottom_up ? -1 : 1;
    }
}

// Once the file has ended, every pixel still to come takes the last value.
void fill_rest(Cursor& at, const Pixel& pixel)
{
    while (at.left > 0)
        store(at, pixel);
}

// Reads the next file pixel value into *pixel. When the file has ended,
// every pixel still to come takes the last value read (End), unless no
// value was read at all (Nothing: the file is refused).
enum class Take { Value, End, Nothing };
Take take_value(FILE* file, int file_bytes, Pixel* pixel, bool* any_read, Cursor& at)
{
    if (read_pixel_value(file, file_bytes, pixel)) {
        *any_read = true;
        return Take::Value;
    }
    if (!*any_read)
        return Take::Nothing;
    fill_rest(at, *pixel);
    return Take::End;
}

// Decodes the packets into the surface. False when the file ends before
// its first pixel value.
bool decode(FILE* file, int file_bytes, Cursor& at)
{
    Pixel pixel{};
    bool any_read = false;
    while (at.left > 0) {
        int packet = std::fgetc(file);
        if (packet == EOF) {
            if (!any_read)
                return false;
            fill_rest(at, pixel);
            return true;
        }
        int count = (packet & 0x7F) + 1;
        bool run = (packet & 0x80) != 0;
        for (int i = 0; i < count && at.left > 0; i++) {
            // A run reads its one value first; a raw packet one per pixel.
            if (i == 0 || !run) {
                Take taken = take_value(file, file_bytes, &pixel, &any_read, at);
                if (taken != Take::Value)
                    return taken == Take::End;
            }
            store(at, pixel);
        }
    }
    return true;
}

// Checks the header fields in the order the refusals are reported; prints
// the refusal and returns false at the first that fails.
bool header_accepted(const uint8_t* header)
{
    if (header[COLOURMAP_TYPE] != 0) {
        std::fprintf(stderr, "LoadTargaImage: unsupported colormap type (%d)", header[COLOURMAP_TYPE]);
        return false;
    }
    if (header[IMAGE_TYPE] != RLE_TRUE_COLOUR) {
        std::fprintf(stderr, "LoadTargaImage: unsupported image type (%d)", header[IMAGE_TYPE]);
        return false;
    }
    uint8_t origin = header[DESCRIPTOR] & ORIGIN_BITS;
    if (origin != 0 && origin != ORIGIN_TOP_LEFT) {
        std::fprintf(stderr, "LoadTargaImage: unsupported image origin");
        return false;
    }
    if (header[DEPTH] != 24 && header[DEPTH] != 32) {
        std::fprintf(stderr, "LoadTargaImage: unsupported image depth (%d)\n", header[DEPTH]);
        return false;
    }
    return true;
}

SDL_Surface* read_image(FILE* file)
{
    uint8_t header[HEADER_SIZE];
    if (std::fread(header, 1, HEADER_SIZE, file) != HEADER_SIZE) {
        std::fprintf(stderr, "LoadTargaImage: file too short for its header\n");
        return nullptr;
    }
    if (!header_accepted(header))
        return nullptr;

    int width = header[WIDTH] | header[WIDTH + 1] << 8;
    int height = header[HEIGHT] | header[HEIGHT + 1] << 8;
    bool with_alpha = header[DEPTH] == 32;
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, width, height, 32, MASK_R, MASK_G, MASK_B, with_alpha ? MASK_A : 0);
    if (!surface) {
        std::fprintf(stderr, "LoadTargaImage: failed to create image surface: %s\n", SDL_GetError());
        return nullptr;
    }
    std::fseek(file, header[ID_LENGTH], SEEK_CUR);

    bool bottom_up = (header[DESCRIPTOR] & ORIGIN_BITS) != ORIGIN_TOP_LEFT;
    Cursor at{surface, bottom_up, 0, bottom_up ? height - 1 : 0,
              static_cast<uint64_t>(width) * static_cast<uint64_t>(height)};
    if (at.left == 0)
        return surface;
    if (!decode(file, with_alpha ? 4 : 3, at)) {
        std::fprintf(stderr, "LoadTargaImage: file ends before its first pixel\n");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

SDL_Surface* LoadTargaImage(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "LoadTargaImage: could not open file %s\n", path);
        return nullptr;
    }
    SDL_Surface* surface = read_image(file);
    std::fclose(file);
    return surface;
}
