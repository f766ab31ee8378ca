// front_support.cpp -- plain-picture data tree and flip recording for the
// front-end tests
#include "support/front_support.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes a w x h picture of one colour as a Windows bitmap. SDL_image
// recognises the format by its contents, so a ".png" name works as well.
void write_picture(const std::string& path, int w, int h, uint32_t rgb)
{
    // The surface has no alpha mask, so each picture is fully opaque. A failed ASSERT_NE returns
    // from this helper alone; the caller goes on with its next picture.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << path;
    SDL_FreeSurface(s);
}

// A link is made whether or not its target exists, so a file missing from the repository shows up
// when something opens it, not here.
void link_to(const std::string& target, const std::string& link)
{
    if (symlink(target.c_str(), link.c_str()) != 0)
        ADD_FAILURE() << "cannot link " << link;
}

std::vector<SDL_Rect> watched;
std::vector<Flipped> frames;
SDL_Surface* latest = nullptr;

// Hooked in by watch_flips. Entry i of colours belongs to entry i of watched; a rectangle's w and
// h are ignored, and its x and y must lie on the surface because colour_at does no bounds check.
void record_flip(SDL_Surface* surface)
{
    Flipped p{script_now(), {}};
    for (const SDL_Rect& at : watched)
        p.colours.push_back(colour_at(surface, at.x, at.y));
    frames.push_back(p);
    // The first flip makes the copy and later flips paint over it, so the pointer from
    // last_frame() stays the same until the next watch_flips while its picture changes.
    if (!latest)
        latest = SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE);
    else
        SDL_BlitSurface(surface, nullptr, latest, nullptr);
}

}  // namespace

// dir_ is built before this body runs and has already made the scratch folder the working
// directory, so every relative path below lands there.
FrontData::FrontData()
{
    // ScratchDir linked the repository's data tree; this one is our own.
    char target[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("data", target, sizeof target - 1);
    std::string repo = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
    // This has to follow readlink, which needs the link. It removes the link and not the tree
    // behind it; with the link still in place, the pictures below would be written into the
    // repository's own data/gfx.
    unlink("data");
    mkdir("data", 0755);
    mkdir("data/gfx", 0755);
    link_to(repo + "/sfx", "data/sfx");
    link_to(repo + "/music", "data/music");
    link_to(repo + "/gfx/simplefont.tga", "data/gfx/simplefont.tga");
    link_to(repo + "/gfx/simplefont_inv.tga", "data/gfx/simplefont_inv.tga");

    using namespace fixture;
    write_picture("data/gfx/starfld1.bmp", 320, 240, STARFIELD);
    write_picture("data/gfx/menu.bmp", 320, 240, MENU);
    write_picture("data/gfx/credits.png", 320, 240, CREDITS);
    write_picture("data/gfx/Intro1.bmp", 320, 240, INTRO1);
    write_picture("data/gfx/Intro2.bmp", 320, 240, INTRO2);
    // These names share the look of item 0, whose selected picture is larger (120 x 40 against 100
    // x 30), so selecting it changes size as well as colour.
    for (const char* item : {"play", "resume", "yes"}) {
        write_picture(std::string("data/gfx/men_") + item + "_nosel.png", 100, 30, ITEM0_OFF);
        write_picture(std::string("data/gfx/men_") + item + "_sel.png", 120, 40, ITEM0_ON);
    }
    for (const char* item : {"quit", "no"}) {
        write_picture(std::string("data/gfx/men_") + item + "_nosel.png", 100, 30, ITEM1_OFF);
        write_picture(std::string("data/gfx/men_") + item + "_sel.png", 100, 30, ITEM1_ON);
    }
    write_picture("data/gfx/power.png", 16, 16, 0xFFFFFF);
    write_picture("data/gfx/bullet.png", 4, 4, 0xFFFFFF);
    write_picture("data/gfx/explode.png", 5 * FRAME_SIZE, FRAME_SIZE, 0xFFFFFF);
    write_picture("data/gfx/player.png", 16 * FRAME_SIZE, FRAME_SIZE, 0xFFFFFF);
    for (int n = 1; n <= 3; n++)
        write_picture("data/gfx/alien" + std::to_string(n) + ".png", FRAME_SIZE, FRAME_SIZE, 0xFFFFFF);

    // The fonts are loaded once and shared: when normal_font is already set, for example by an
    // earlier FrontData, nothing is read again.
    if (!normal_font)
        load_fonts();
}

// The path is relative, so this works only while the scratch folder is the working directory.
// Removing a picture that is already gone fails the test.
void FrontData::remove_picture(const std::string& name)
{
    EXPECT_EQ(unlink(("data/gfx/" + name).c_str()), 0) << name;
}

bool close_colour(uint32_t a, uint32_t b)
{
    // Channels are compared one at a time, so a small total cannot hide one large gap: 0x0000F8
    // and 0x0000FF differ by 7 and match, 0x000080 and 0x000089 differ by 9 and do not.
    for (int shift : {16, 8, 0}) {
        int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (std::abs(ca - cb) > 8)
            return false;
    }
    return true;
}

void watch_flips(const std::vector<SDL_Rect>& points)
{
    watched = points;
    frames.clear();
    SDL_FreeSurface(latest);
    // Without this reset record_flip would blit into the freed surface instead of making a new
    // copy. A pointer taken from last_frame() earlier is dead from here on.
    latest = nullptr;
    script_on_flip(record_flip);
}

const std::vector<Flipped>& flipped() { return frames; }

// The surface stays owned by this file; callers must not free it, and must copy it to keep one
// frame past the next flip.
SDL_Surface* last_frame() { return latest; }

SDL_Surface* blank_frame(uint32_t rgb)
{
    // Converting the screen is a short way to get a surface of its size and pixel format; its
    // picture is then painted over. The display must already be up.
    SDL_Surface* s = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return s;
}

// Null or differently sized surfaces give -1, which cannot be taken for the 0 of a perfect match.
// Pixels are compared as 0xRRGGBB, so the two pixel formats may differ.
int differing_pixels(SDL_Surface* a, SDL_Surface* b)
{
    if (!a || !b || a->w != b->w || a->h != b->h)
        return -1;
    int differ = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            differ += colour_at(a, x, y) != colour_at(b, x, y);
    return differ;
}

bool real_font_loaded() { return normal_font && inverse_font && line_height() == 8; }
