// headless.cpp -- shared test support: headless SDL, scratch directories, files
#include "support/headless.h"
#include "gfx/surface.h"
#include "platform/sys.h"
#include "platform/pad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "run_dir.h"

namespace {

// The names of the scratch folders in the temporary folder.
const std::string SCRATCH_PREFIX = "brax-test-";

}  // namespace

void start_headless(uint32_t start_ms)
{
    // Set only after SDL_Init succeeds, so after a failure the next call tries again.
    static bool up = false;
    if (!up) {
        // SDL picks its drivers during SDL_Init, so these must be in the environment before it.
        set_env_default("SDL_VIDEODRIVER", "dummy");
        set_env_default("SDL_AUDIODRIVER", "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        up = true;
    }
    script_reset(start_ms);
    pad_reset();
    // The limit is a point on the virtual clock, not a duration: the default start of 1000 puts it
    // at 121000.
    script_set_time_limit(start_ms + TEST_TIME_LIMIT_MS);
    // The display is created once and then kept, so a test can find the previous test's picture on
    // it until something is drawn.
    if (!screen) {
        screen = sys_set_video_mode(320, 240, 16, SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
    }
}

// The folder is made below the system's temporary folder under a name of
// its own; data is a link to the repository's (a copy where the system
// refuses links) of the working directory it was made in.
ScratchDir::ScratchDir(ScratchData data_tree)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Taken before the folder changes, because both the link to data and the way back in the
    // destructor depend on it.
    previous_ = fs::current_path(error).string();
    const fs::path base = fs::temp_directory_path(error);
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && dir_.empty(); attempt++) {
        fs::path candidate = base / (SCRATCH_PREFIX + std::to_string(seed()));
        // create_directory returns false for a folder that already exists, so a name in use leads
        // to another random number and never to sharing someone else's folder.
        if (fs::create_directory(candidate, error))
            dir_ = candidate.string();
    }
    if (dir_.empty()) {
        ADD_FAILURE() << "cannot make a scratch folder in " << base;
        // The working directory stays as it was. The temporary folder's own name lacks the scratch
        // prefix, which is what stops the destructor from deleting it.
        dir_ = base.string();
        return;
    }
    const fs::path data = fs::path(previous_) / "data";
    if (data_tree == ScratchData::Linked && !link_or_copy_folder(data, fs::path(dir_) / "data", error))
        ADD_FAILURE() << "cannot link " << data << ": " << error.message();
    fs::current_path(dir_, error);
    if (error)
        ADD_FAILURE() << "cannot enter " << dir_;
}

ScratchDir::~ScratchDir()
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Leaving comes before removal, so that the process does not stay in a deleted folder. Errors
    // here and below are printed, since a destructor should not throw.
    if (!previous_.empty())
        fs::current_path(previous_, error);
    if (error)
        std::fprintf(stderr, "cannot go back to %s: %s\n", previous_.c_str(), error.message().c_str());
    // Only a folder this object made; remove_all does not follow the link
    // to the repository's data.
    if (fs::path(dir_).filename().string().rfind(SCRATCH_PREFIX, 0) != 0)
        return;
    fs::remove_all(dir_, error);
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", dir_.c_str(), error.message().c_str());
}

// rgba_bytes is stored unmapped with red in the low byte, so 0xFF0000F8 is opaque red 248. The
// result is null when SDL cannot make the surface; otherwise the caller owns it.
SDL_Surface* make_rgba_surface(int w, int h, uint32_t rgba_bytes)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (s)
        SDL_FillRect(s, nullptr, rgba_bytes);
    return s;
}

// There is no bounds check, so x and y must lie on the surface. It takes the lock itself, and
// callers that read many pixels may hold an outer one, as SDL's surface locks nest.
uint32_t pixel_at(SDL_Surface* surface, int x, int y)
{
    SDL_LockSurface(surface);
    // pitch is the row length in bytes and may exceed width times pixel size, so rows must not be
    // computed from the width.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* at = row + x * surface->format->BytesPerPixel;
    uint32_t pixel = 0;
    switch (surface->format->BytesPerPixel) {
    case 1:
        pixel = *at;
        break;
    case 2:
        pixel = *reinterpret_cast<const uint16_t*>(at);
        break;
    case 3:
        // Three bytes have no integer type of their own, so they are joined low byte first, in the
        // order the wider reads give on a little-endian machine.
        pixel = at[0] | (at[1] << 8) | (at[2] << 16);
        break;
    default:
        pixel = *reinterpret_cast<const uint32_t*>(at);
        break;
    }
    SDL_UnlockSurface(surface);
    return pixel;
}

// Alpha is dropped, so pixels that differ only in alpha read as the same colour.
uint32_t colour_at(SDL_Surface* surface, int x, int y)
{
    uint8_t r, g, b;
    SDL_GetRGB(pixel_at(surface, x, y), surface->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Unlike pixel_at this takes no lock, so a surface that needs locking must be locked by the
// caller. The row is found in bytes first; x then counts 4-byte pixels.
void put_pixel32(SDL_Surface* surface, int x, int y, uint32_t value)
{
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = value;
}

// A missing file and an empty one give the same empty string, so a test that must tell them apart
// has to check existence itself.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one check covers both
    // steps.
    return static_cast<bool>(out);
}
