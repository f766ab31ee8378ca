// tga_fuzz.cpp -- libFuzzer target for the TGA reader
//
// LoadTargaImage takes a path, so each input is written to an in-memory
// file of this process (memfd) and read back through /proc/self/fd.
// Inputs that declare images of more than MAX_PIXELS are skipped: they
// are legal, but only cost time and memory (a full-size surface is made
// whatever the file holds).
#include "gfx/tga.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint64_t MAX_PIXELS = 1u << 16;

// An in-memory file that lives as long as the process, and its path.
int input_fd = -1;
char input_path[64];

}  // namespace

// The refusals print on stderr; run with -close_fd_mask=2 (make fuzz
// does) so that they do not drown libFuzzer's own lines.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    input_fd = memfd_create("brax-tga-fuzz", 0);
    if (input_fd < 0)
        std::abort();
    std::snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 16) {
        uint64_t width = data[12] | data[13] << 8;
        uint64_t height = data[14] | data[15] << 8;
        if (width * height > MAX_PIXELS)
            return -1;
    }
    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();

    SDL_Surface* image = LoadTargaImage(input_path);
    if (image) {
        // Touch every pixel so that a short or misplaced buffer shows.
        uint32_t sum = 0;
        const auto* bytes = static_cast<const uint8_t*>(image->pixels);
        for (int y = 0; y < image->h; y++)
            for (int x = 0; x < image->w * 4; x++)
                sum += bytes[y * image->pitch + x];
        if (image->format->BytesPerPixel != 4 || image->pitch < image->w * 4)
            std::abort();
        static volatile uint32_t sink;
        (void)sink;
        sink = sum;
        SDL_FreeSurface(image);
    }
    return 0;
}
