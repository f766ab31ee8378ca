// The generated data/ files: the generator reproduces them exactly, and
// every one loads through the same loaders the game uses, with the sizes,
// layouts and pixel rules the game's code relies on.
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/tga.h"
#include "support/headless.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty result, not an error. Two missing files would
// therefore compare equal, which is why callers also check that at least one side is not empty.
Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Relative paths of all regular files below `root`.
void list_files(const std::string& root, const std::string& rel, std::set<std::string>& out)
{
    // On the first call rel is empty and the path is just the root with a slash. A directory that
    // cannot be opened adds nothing, so a missing root shows up as an empty set in the comparison.
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Following these two entries would recurse into the same directory or climb out of the
        // root.
        if (name == "." || name == "..")
            continue;
        // Names are built relative to the root with slashes, as in gfx/player.png, so that they
        // match the table's paths and the names found below another root.
        std::string r = rel.empty() ? name : rel + "/" + name;
        struct stat st {};
        if (stat((root + "/" + r).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, r, out);
        else if (S_ISREG(st.st_mode))
            out.insert(r);
    }
    closedir(d);
}

std::set<std::string> files_under(const std::string& root)
{
    std::set<std::string> out;
    list_files(root, "", out);
    return out;
}

// unique_ptr does not call its deleter for a null pointer, so a failed load is simply an empty
// Surface that a test can check with ASSERT_TRUE.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// raw is the stored value before decoding, which the test for all-zero transparent pixels needs.
// For a surface without an alpha channel SDL reports a as 255, so its pixels all count as visible.
struct Pixel {
    uint8_t r, g, b, a;
    uint32_t raw;
};

Pixel rgba_of(SDL_Surface* s, int x, int y)
{
    Pixel px{};
    px.raw = pixel_at(s, x, y);
    SDL_GetRGBA(px.raw, s->format, &px.r, &px.g, &px.b, &px.a);
    return px;
}

// Every file the game loads, with its picture size (0 for sounds and music).
struct Expected {
    // Relative to data/, in the form files_under returns.
    const char* path;
    int w, h;
    // The kind chooses the checks in the picture test: SPRITE, BMP24 and ICON have rules of their
    // own, OPAQUE is held to its size alone, and FONT, WAV and OGG are left to the tests further
    // down.
    enum Kind { SPRITE, OPAQUE, BMP24, FONT, WAV, OGG, ICON } kind;
};

// The committed icons, drawn by the generator like data/.
constexpr const char* ICON_DIR = "packaging/icons";

// This is the complete content of data/: a file added there without a row here fails the first
// test, and so does a row without its file. Strip widths are frames times frame width: 384 is 16
// craft frames of 24, 144 is 6 explosion frames of 24, and 2048 is 256 glyphs of 8.
const Expected EXPECTED_FILES[] = {
    {"gfx/player.png", 384, 24, Expected::SPRITE},
    {"gfx/explode.png", 144, 24, Expected::SPRITE},
    {"gfx/alien1.png", 24, 24, Expected::SPRITE},
    {"gfx/alien2.png", 24, 24, Expected::SPRITE},
    {"gfx/alien3.png", 24, 24, Expected::SPRITE},
    {"gfx/power.png", 14, 14, Expected::SPRITE},
    {"gfx/bullet.png", 4, 4, Expected::SPRITE},
    {"gfx/game.png", 320, 240, Expected::SPRITE},
    {"gfx/men_play_sel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_play_nosel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_quit_sel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_quit_nosel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_resume_sel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_resume_nosel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_yes_sel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_yes_nosel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_no_sel.png", 100, 24, Expected::SPRITE},
    {"gfx/men_no_nosel.png", 100, 24, Expected::SPRITE},
    {"gfx/levelcomplete.png", 320, 240, Expected::OPAQUE},
    {"gfx/gameover.png", 320, 240, Expected::OPAQUE},
    {"gfx/credits.png", 320, 240, Expected::OPAQUE},
    {"gfx/starfld1.bmp", 320, 240, Expected::BMP24},
    {"gfx/Intro1.bmp", 320, 240, Expected::BMP24},
    {"gfx/Intro2.bmp", 320, 240, Expected::BMP24},
    {"gfx/menu.bmp", 320, 240, Expected::BMP24},
    {"gfx/simplefont.tga", 2048, 8, Expected::FONT},
    {"gfx/simplefont_inv.tga", 2048, 8, Expected::FONT},
    {"sfx/thrust.wav", 0, 0, Expected::WAV},
    {"sfx/blowback.wav", 0, 0, Expected::WAV},
    {"sfx/explosion.wav", 0, 0, Expected::WAV},
    {"sfx/collect.wav", 0, 0, Expected::WAV},
    {"music/spar.ogg", 0, 0, Expected::OGG},
    {"gfx/icon.png", 32, 32, Expected::ICON},  // the window's icon, not drawn in the game
};

// std::remove deletes files and empty directories alike. A non-zero result stops the nftw walk at
// that entry.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

class TempDir {
  public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal. If it fails, path_ stays empty; the test asserts on that before
        // using the path, and the destructor then deletes nothing.
        char tmpl[] = "/tmp/brax-assets-XXXXXX";
        if (mkdtemp(tmpl))
            path_ = tmpl;
    }
    ~TempDir()
    {
        // FTW_DEPTH visits a directory after its contents, since it can only be removed once
        // empty. FTW_PHYS keeps the walk from following symbolic links out of the temporary tree.
        if (!path_.empty())
            nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

TEST(Assets, DataHoldsExactlyTheGameFiles)
{
    std::set<std::string> want;
    for (const Expected& e : EXPECTED_FILES)
        want.insert(e.path);
    // Comparing whole sets catches missing and surplus files at once. The path is relative, so the
    // tests must run from the directory that holds data/, docs/ and packaging/.
    EXPECT_EQ(files_under("data"), want);
}

TEST(Assets, GeneratorReproducesDataByteForByte)
{
    const char* build = std::getenv("BRAX_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "BRAX_BUILD_DIR names the CMake build directory";
    const std::string gen = std::string(build) + "/tools/brax-assetgen";
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    // The generator takes three targets: the data directory, the title picture and the icon
    // directory. All lie in the temporary tree, so the committed files are only read. The quotes
    // keep a path with spaces in one argument.
    const std::string cmd =
        "'" + gen + "' '" + tmp.path() + "/data' '" + tmp.path() + "/title.png' '" + tmp.path() + "/icons'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    // Files whose bytes a system library of this target makes differently
    // from x86-64's (tests/CMakeLists.txt names them, with the reason):
    // made all the same, but not compared.
    std::set<std::string> library_made;
    // The list is separated by colons and names files relative to data/. For "gfx/a.png:gfx/b.png"
    // the first name ends at 9 and the next starts at 10; there find gives npos, min turns it into
    // the length 19, and at becomes 20, which ends the loop.
    if (const char* list = std::getenv("BRAX_ASSETS_LIBRARY_BYTES")) {
        std::string all = list;
        for (size_t at = 0; at < all.size();) {
            size_t end = std::min(all.find(':', at), all.size());
            library_made.insert(all.substr(at, end - at));
            at = end + 1;
        }
    }

    const std::set<std::string> made = files_under(tmp.path() + "/data");
    // The names are compared before the contents, because the loop below visits just the files the
    // generator made and would not notice a committed file it no longer makes.
    EXPECT_EQ(made, files_under("data"));
    for (const std::string& f : made) {
        Bytes a = read_file(tmp.path() + "/data/" + f), b = read_file("data/" + f);
        EXPECT_FALSE(a.empty()) << f;
        // The check for an empty file comes before this, so even a file that is not compared must
        // have been generated with some content.
        if (library_made.count(f)) {
            std::printf("not compared on this target: %s\n", f.c_str());
            continue;
        }
        // Comparing inside EXPECT_TRUE keeps a failure to one line; EXPECT_EQ would print the
        // contents of both files.
        EXPECT_TRUE(a == b) << f << " differs from the regenerated file";
    }
    Bytes title = read_file(tmp.path() + "/title.png");
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(title == read_file("docs/title.png")) << "docs/title.png is out of date";

    // The committed icons the packages, the web site and brax.exe take.
    const std::set<std::string> icons = files_under(tmp.path() + "/icons");
    EXPECT_EQ(icons, files_under(ICON_DIR));
    for (const std::string& f : icons) {
        Bytes a = read_file(tmp.path() + "/icons/" + f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == read_file(ICON_DIR + std::string("/") + f))
            << ICON_DIR << "/" << f << " is out of date";
    }
}

// The icons as PNGs: the window's, the desktop's and the web manifest's.
TEST(Assets, IconsAreSquareRgbaPicturesOfTheCraft)
{
    struct Case {
        std::string path;
        int size;
    };
    const Case cases[] = {{"data/gfx/icon.png", 32},
                          {ICON_DIR + std::string("/brax-48.png"), 48},
                          {ICON_DIR + std::string("/brax-192.png"), 192},
                          {ICON_DIR + std::string("/brax-512.png"), 512}};
    for (const Case& c : cases) {
        Surface s(IMG_Load(c.path.c_str()));
        ASSERT_TRUE(s) << c.path << ": " << IMG_GetError();
        EXPECT_EQ(s->w, c.size) << c.path;
        EXPECT_EQ(s->h, c.size) << c.path;
        EXPECT_EQ(s->format->BytesPerPixel, 4) << c.path;
        EXPECT_NE(s->format->Amask, 0u) << c.path;
        // The craft stands in the middle; the corners are clear.
        EXPECT_EQ(rgba_of(s.get(), c.size / 2, c.size / 2).a, 255) << c.path;
        // Alpha 0 in two opposite corners shows that the icon has a transparent surround and is
        // not a filled square.
        EXPECT_EQ(rgba_of(s.get(), 0, 0).a, 0) << c.path;
        EXPECT_EQ(rgba_of(s.get(), c.size - 1, c.size - 1).a, 0) << c.path;
    }
}

// Reads from the highest byte down, shifting the earlier ones up: the bytes 0, 1 give 1 * 256 + 0
// = 256. A position past the end makes at() throw, which fails the test. At most four bytes fit
// the result.
uint32_t little_endian(const Bytes& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | b.at(at + i);
    return v;
}

// brax.exe's icon: one 32-bit picture for each size Windows asks for, the
// same pixels as the PNG of that size, each with the 1-bit mask of the
// pixels less than half opaque.
TEST(Assets, ExeIconHoldsTheIconAtEverySize)
{
    const Bytes ico = read_file(ICON_DIR + std::string("/brax.ico"));
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(little_endian(ico, 0, 2), 0u);
    EXPECT_EQ(little_endian(ico, 2, 2), 1u) << "an icon, not a cursor";
    const uint32_t count = little_endian(ico, 4, 2);
    const std::vector<int> want_sizes = {16, 24, 32, 48, 64, 256};
    // This has to stop the test on a mismatch, since the loop indexes want_sizes by entry number
    // up to count.
    ASSERT_EQ(count, want_sizes.size());
    // The pictures the tree also holds as PNGs, to compare pixel by pixel.
    const std::map<int, std::string> pngs = {{32, "data/gfx/icon.png"},
                                             {48, ICON_DIR + std::string("/brax-48.png")}};
    // The pictures start right after the 6-byte header and the 16-byte directory entries, which is
    // 6 + 16 * 6 = 102 for six sizes. The loop moves this on to the end of each picture, so gaps
    // and overlaps both show.
    size_t end_of_last = 6 + 16 * count;
    for (uint32_t i = 0; i < count; i++) {
        const size_t entry = 6 + 16 * i;
        const int size = want_sizes[i];
        EXPECT_EQ(ico.at(entry), size % 256) << "entry " << i;  // 256 is written 0
        EXPECT_EQ(ico.at(entry + 1), size % 256) << "entry " << i;
        EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u) << "entry " << i;
        const uint32_t bytes = little_endian(ico, entry + 8, 4), at = little_endian(ico, entry + 12, 4);
        EXPECT_EQ(at, end_of_last) << "entry " << i << " does not follow the one before";
        // Mask rows are padded to whole 32-bit words. For size 48 a row takes (48 + 31) / 32 * 4 =
        // 8 bytes, so the picture is 40 for the header, 9216 for the colours and 8 * 48 = 384 for
        // the mask: 9640 bytes.
        const size_t colour_bytes = size_t(size) * size * 4, mask_row = (size_t(size) + 31) / 32 * 4;
        ASSERT_EQ(bytes, 40 + colour_bytes + mask_row * size) << "entry " << i;
        // The pixel loop below indexes ico without bounds checks and relies on this and the exact
        // length asserted above.
        ASSERT_LE(size_t(at) + bytes, ico.size()) << "entry " << i;
        end_of_last = at + bytes;
        EXPECT_EQ(little_endian(ico, at, 4), 40u) << "entry " << i;
        EXPECT_EQ(little_endian(ico, at + 4, 4), uint32_t(size)) << "entry " << i;
        // The header of a picture inside an icon gives the height of the colour and mask parts
        // together, so it is twice the visible height.
        EXPECT_EQ(little_endian(ico, at + 8, 4), uint32_t(2 * size)) << "entry " << i << ": colour and mask";
        EXPECT_EQ(little_endian(ico, at + 14, 2), 32u) << "entry " << i;
        auto png = pngs.find(size);
        if (png == pngs.end())
            continue;
        Surface s(IMG_Load(png->second.c_str()));
        ASSERT_TRUE(s) << png->second;
        // Mismatches are counted and reported once per picture, so that a wrong icon does not
        // print thousands of failures.
        int wrong_colour = 0, wrong_mask = 0;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                const Pixel p = rgba_of(s.get(), x, y);
                const size_t row = size - 1 - y;  // both stored bottom row first
                const size_t colour = at + 40 + (row * size + x) * 4;
                // The colour bytes are stored as blue, green, red, alpha, the reverse of the usual
                // naming order for the first three.
                wrong_colour += ico[colour] != p.b || ico[colour + 1] != p.g || ico[colour + 2] != p.r ||
                                ico[colour + 3] != p.a;
                // The leftmost pixel is the highest bit of its mask byte: x = 10 is in byte 1
                // under 0x80 >> 2 = 0x20. A set bit means the pixel is not drawn.
                const bool masked = ico[at + 40 + colour_bytes + row * mask_row + x / 8] & (0x80 >> (x % 8));
                wrong_mask += masked != (p.a < 128);
            }
        }
        EXPECT_EQ(wrong_colour, 0) << size << " x " << size << " differs from " << png->second;
        EXPECT_EQ(wrong_mask, 0) << size << " x " << size << ": mask";
    }
    EXPECT_EQ(end_of_last, ico.size()) << "bytes after the last picture";
}

// A pixel is solid for the game exactly when its stored value is non-zero,
// and the craft's mask is its colour premultiplied by alpha: so transparent
// must be all-zero, and a visible pixel must keep some colour once
// premultiplied.
void expect_sprite_rules(SDL_Surface* s, const std::string& name)
{
    // In a helper these assertions leave only the helper, so the caller goes on to the next
    // picture and one run reports every bad file.
    ASSERT_EQ(s->format->BytesPerPixel, 4) << name;
    ASSERT_NE(s->format->Amask, 0u) << name;
    int visible = 0, bad_clear = 0, bad_visible = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Pixel p = rgba_of(s, x, y);
            if (p.a == 0) {
                // The raw value is tested because the rule is about what is stored: a pixel with
                // alpha 0 but leftover colour looks clear yet would count as solid.
                bad_clear += p.raw != 0;
            } else {
                ++visible;
                int m = std::max(p.r, std::max(p.g, p.b));
                // The integer division is what loses faint pixels. A brightest channel of 3 with
                // alpha 80 gives 240 / 255 = 0 and is bad; with alpha 85 it gives 255 / 255 = 1
                // and passes.
                bad_visible += (m * p.a) / 255 == 0;
            }
        }
    EXPECT_GT(visible, 0) << name;
    EXPECT_EQ(bad_clear, 0) << name << ": transparent pixels that are not 0,0,0,0";
    EXPECT_EQ(bad_visible, 0) << name << ": visible pixels black once premultiplied";
}

// Visible pixels of `s` inside the rectangle [x0, x1) x [y0, y1).
int visible_in(SDL_Surface* s, int x0, int y0, int x1, int y1)
{
    // Any alpha above 0 counts, however faint. The right and bottom limits are exclusive, so
    // neighbouring frames of a strip can be counted without sharing a column.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += rgba_of(s, x, y).a > 0;
    return n;
}

TEST(Assets, PicturesLoadWithTheirSizesAndPixelRules)
{
    for (const Expected& e : EXPECTED_FILES) {
        // The fonts go through LoadTargaImage in their own test, and the sounds and the tune are
        // not pictures.
        if (e.kind == Expected::FONT || e.kind == Expected::WAV || e.kind == Expected::OGG)
            continue;
        const std::string path = std::string("data/") + e.path;
        Surface s(IMG_Load(path.c_str()));
        ASSERT_TRUE(s) << path << ": " << IMG_GetError();
        EXPECT_EQ(s->w, e.w) << path;
        EXPECT_EQ(s->h, e.h) << path;
        if (e.kind == Expected::SPRITE) {
            expect_sprite_rules(s.get(), path);
        } else if (e.kind == Expected::BMP24) {
            EXPECT_EQ(s->format->BitsPerPixel, 24) << path;
        } else if (e.kind == Expected::ICON) {
            // SDL_WM_SetIcon takes the icon's shape from its alpha channel.
            EXPECT_EQ(s->format->BytesPerPixel, 4) << path;
            EXPECT_NE(s->format->Amask, 0u) << path;
            EXPECT_GT(visible_in(s.get(), 0, 0, s->w, s->h), 0) << path;
            // Subtracting the visible pixels from the area leaves the fully transparent ones. A
            // fully opaque icon would pass the alpha mask check above but give no shape.
            EXPECT_GT(s->w * s->h - visible_in(s.get(), 0, 0, s->w, s->h), 0)
                << path << ": no transparent pixel";
        }
    }
}

Surface load(const std::string& rel) { return Surface(IMG_Load(("data/gfx/" + rel).c_str())); }

// Adds up opacity where visible_in counts pixels, so it can tell a faded frame from a solid one of
// the same area. A full 24 x 24 frame gives at most 576 * 255 = 146880, well within an int.
int alpha_sum(SDL_Surface* s, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += rgba_of(s, x, y).a;
    return n;
}

TEST(Assets, PlayerFramesTurnClockwiseFromNoseUp)
{
    Surface s = load("player.png");
    ASSERT_TRUE(s);
    // The craft is broad at the wings behind its centre and narrow at the
    // nose: so the side the nose points to holds fewer pixels.
    struct Case {
        int frame;
        const char* nose;
    };
    // Sixteen frames make a full turn, so four frames are a quarter turn and these are the frames
    // that point straight along an axis.
    const Case cases[] = {{0, "up"}, {4, "right"}, {8, "down"}, {12, "left"}};
    for (const Case& c : cases) {
        const int x0 = c.frame * 24;
        int up = visible_in(s.get(), x0, 0, x0 + 24, 12), down = visible_in(s.get(), x0, 12, x0 + 24, 24);
        int left = visible_in(s.get(), x0, 0, x0 + 12, 24),
            right = visible_in(s.get(), x0 + 12, 0, x0 + 24, 24);
        // The halves overlap as areas but are compared in pairs. For frame 4, x0 is 96, so left
        // covers columns 96 to 107 and right 108 to 119; pointing right needs fewer pixels in the
        // latter. Equal halves satisfy no direction and fail.
        std::map<std::string, bool> nose_side = {
            {"up", up < down}, {"down", down < up}, {"left", left < right}, {"right", right < left}};
        EXPECT_TRUE(nose_side[c.nose]) << "frame " << c.frame << " should point " << c.nose;
    }
    // The frames between the axes are not checked for direction, only for having more than 40 of
    // their 576 pixels visible, which catches an empty or nearly empty cell.
    for (int f = 0; f < 16; ++f)
        EXPECT_GT(visible_in(s.get(), f * 24, 0, f * 24 + 24, 24), 40) << "frame " << f;
}

TEST(Assets, ExplosionGrowsThenFades)
{
    Surface s = load("explode.png");
    ASSERT_TRUE(s);
    std::vector<int> area, alpha;
    for (int f = 0; f < 6; ++f) {
        area.push_back(visible_in(s.get(), f * 24, 0, f * 24 + 24, 24));
        alpha.push_back(alpha_sum(s.get(), f * 24, 0, f * 24 + 24, 24));
        EXPECT_GT(area.back(), 0) << "frame " << f;
    }
    // Growth is checked on frames 0, 1 and 3 only; frames 2 and 4 just have to show something, so
    // their exact size may change freely.
    EXPECT_LT(area[0], area[1]);
    EXPECT_LT(area[1], area[3]);
    // Fading is measured by summed alpha because a frame can grow fainter while covering as many
    // pixels.
    EXPECT_LT(alpha[5], alpha[3]);
}

// Sum over the picture of each pixel's brightest channel times its alpha.
long light(SDL_Surface* s)
{
    // Weighting by alpha makes a faint bright pixel count little: channel 200 at alpha 51 adds 200
    // * 51 / 255 = 40.
    long n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Pixel p = rgba_of(s, x, y);
            n += long(std::max(p.r, std::max(p.g, p.b))) * p.a / 255;
        }
    return n;
}

TEST(Assets, MenuItemsHaveTwoLooksOfOneSize)
{
    for (const char* item : {"play", "quit", "resume", "yes", "no"}) {
        Surface sel = load(std::string("men_") + item + "_sel.png");
        Surface nosel = load(std::string("men_") + item + "_nosel.png");
        ASSERT_TRUE(sel && nosel) << item;
        // The two looks must match in size so that one can stand in the other's place without
        // shifting or leaving an edge behind.
        EXPECT_EQ(sel->w, nosel->w) << item;
        EXPECT_EQ(sel->h, nosel->h) << item;
        // The highlight is a lit bar behind brighter letters: the selected
        // look gives off far more light.
        EXPECT_GT(light(sel.get()), 2 * light(nosel.get())) << item;
    }
}

// Largest channel over a rectangle of an opaque picture.
int brightest(SDL_Surface* s, int x0, int y0, int x1, int y1)
{
    // Alpha is ignored here, so the result is meaningful only for opaque pictures such as the
    // backgrounds.
    int m = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Pixel p = rgba_of(s, x, y);
            m = std::max(m, std::max<int>(p.r, std::max(p.g, p.b)));
        }
    return m;
}

TEST(Assets, ScreensKeepTheGamesTextAreasClear)
{
    // The title's "-Start-" band and the menu's item area are plain and dark.
    Surface title = load("Intro2.bmp"), menu = load("menu.bmp");
    ASSERT_TRUE(title && menu);
    EXPECT_LT(brightest(title.get(), 0, 126, 320, 141), 40);
    // The bright title guards the dark-band check above it: an all-black picture would pass that
    // one.
    EXPECT_GT(brightest(title.get(), 0, 0, 320, 120), 200) << "the title itself is bright";
    EXPECT_LT(brightest(menu.get(), 0, 150, 320, 240), 60);

    // The overlay draws a band behind the score line and nothing over the
    // play field apart from its one-pixel frame.
    Surface overlay = load("game.png");
    ASSERT_TRUE(overlay);
    // The ranges leave out column 0, column 319 and row 239, where the frame runs. A single
    // visible pixel inside would be drawn over the play field.
    EXPECT_EQ(visible_in(overlay.get(), 1, 18, 319, 239), 0);
    // Equality with the area means that every pixel of the band is visible, with no holes behind
    // the text. The width 173 - 69 = 104 is room for 13 glyphs of 8 pixels, and the 64 below is
    // room for 8.
    EXPECT_EQ(visible_in(overlay.get(), 69, 5, 173, 13), 104 * 8) << "band behind \"Score\"";
    EXPECT_EQ(visible_in(overlay.get(), 245, 5, 309, 13), 64 * 8) << "band behind \"Lives\"";
}

TEST(Assets, FontSheetsHaveNormalAndInverseGlyphs)
{
    Surface normal(LoadTargaImage("data/gfx/simplefont.tga"));
    Surface inverse(LoadTargaImage("data/gfx/simplefont_inv.tga"));
    ASSERT_TRUE(normal && inverse);
    ASSERT_EQ(normal->w, 2048);
    ASSERT_EQ(normal->h, 8);
    ASSERT_EQ(inverse->w, normal->w);
    ASSERT_EQ(inverse->h, normal->h);
    // The sheet is one row of 256 cells indexed by character code, so the letter A, code 65,
    // starts at x = 65 * 8 = 520.
    const int gw = normal->w / 256;
    ASSERT_EQ(gw, 8);
    // Non-zero when any colour channel is; alpha plays no part.
    auto lit = [](const Pixel& p) { return p.r | p.g | p.b; };
    for (int ch = 32; ch <= 126; ++ch) {
        int ink = 0, mismatched = 0, dim = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = ch * gw; x < (ch + 1) * gw; ++x) {
                Pixel n = rgba_of(normal.get(), x, y), v = rgba_of(inverse.get(), x, y);
                ink += lit(n) != 0;
                // Counts pixels where both sheets are lit or both are dark. A true inverse has
                // exactly one of the two lit at every place.
                mismatched += (lit(n) != 0) == (lit(v) != 0);
                const Pixel& on = lit(n) ? n : v;  // the light pixel of the two
                // The darkest channel of the lit pixel must reach 128, so the ink has to be light
                // in red, green and blue alike, not merely non-zero.
                dim += std::min(on.r, std::min(on.g, on.b)) < 128;
            }
        if (ch == ' ') {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0) << "glyph '" << static_cast<char>(ch) << "' is empty";
        }
        EXPECT_EQ(mismatched, 0) << "glyph '" << static_cast<char>(ch) << "' is not the inverse";
        EXPECT_EQ(dim, 0) << "glyph '" << static_cast<char>(ch) << "' has dark ink";
    }
    // Distinct letters get distinct glyphs.
    std::set<std::vector<uint32_t>> shapes;
    // Starts after the space, whose cell is empty. Codes 33 to 126 are 126 - 33 + 1 = 94 glyphs,
    // and the set drops duplicates, so any two equal shapes make its size smaller.
    for (int ch = 33; ch <= 126; ++ch) {
        std::vector<uint32_t> cell;
        // The cell is reduced to lit or dark before it is stored, so two glyphs that differ only
        // in shade count as the same shape.
        for (int y = 0; y < 8; ++y)
            for (int x = ch * gw; x < (ch + 1) * gw; ++x)
                cell.push_back(lit(rgba_of(normal.get(), x, y)) != 0);
        shapes.insert(cell);
    }
    EXPECT_EQ(shapes.size(), 94u);
    // The files really are run-length encoded (type 10, 24 bits) and
    // compress the mostly-black sheet well.
    for (const char* f : {"data/gfx/simplefont.tga", "data/gfx/simplefont_inv.tga"}) {
        Bytes b = read_file(f);
        // A TGA header has 18 bytes, and the fields at 2 and 16 are read from it without further
        // checks.
        ASSERT_GE(b.size(), 18u);
        EXPECT_EQ(b[2], 10) << f;
        EXPECT_EQ(b[16], 24) << f;
        // The limit is half of the raw pixel data: 2048 * 8 * 3 = 49152 bytes, so 24576.
        EXPECT_LT(b.size(), 2048u * 8 * 3 / 2) << f;
    }
}

// The zero defaults mark a failed parse: parse_wav returns them for a file it does not recognise,
// and the test then fails on the rate.
struct WavInfo {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
};

WavInfo parse_wav(const Bytes& b)
{
    WavInfo w;
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0)
        return w;
    // Walks the chunks after the 12-byte RIFF header. Unknown chunks are skipped by their length,
    // so extra ones before or after the samples do no harm.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t len = u32(at + 4);
        // Only format 1, plain PCM, is accepted. With any other format the fields stay zero and
        // the rate check reports it.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && u16(at + 8) == 1) {
            w.channels = u16(at + 10);
            w.rate = static_cast<int>(u32(at + 12));
            w.bits = u16(at + 22);
        } else if (std::memcmp(&b[at], "data", 4) == 0 && at + 8 + len <= b.size()) {
            // A data chunk that claims more bytes than the file holds is passed over, which leaves
            // samples empty. Within it, an odd last byte is dropped because a sample needs two.
            for (size_t i = 0; i + 1 < len; i += 2)
                w.samples.push_back(static_cast<int16_t>(u16(at + 8 + i)));
        }
        // Chunks are padded to an even length but the padding is not counted in len: a chunk of 5
        // bytes advances by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return w;
}

// Mix_LoadWAV and Mix_LoadMUS are tested with the mixer open, since Mix_LoadWAV converts a sound
// to the opened device format. If SetUp fails an assertion, the test body does not run.
class AudioAssets : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256), 0) << Mix_GetError();
    }
    void TearDown() override
    {
        // The mixer uses SDL's audio, so it is closed before SDL shuts down. The tests free their
        // chunks and music before this point.
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(AudioAssets, SoundsLoadAndStartAndEndSilent)
{
    struct Case {
        const char* file;
        float min_s, max_s;
    };
    const Case cases[] = {{"thrust.wav", 0.10f, 0.25f},
                          {"blowback.wav", 0.05f, 0.40f},
                          {"explosion.wav", 0.50f, 1.00f},
                          {"collect.wav", 0.10f, 0.80f}};
    for (const Case& c : cases) {
        const std::string path = std::string("data/sfx/") + c.file;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (chunk)
            Mix_FreeChunk(chunk);

        // The file is parsed again from its bytes because the loaded chunk has already been
        // converted to the device format and no longer shows the file's own rate or channels.
        WavInfo w = parse_wav(read_file(path));
        EXPECT_EQ(w.rate, 22050) << path;
        EXPECT_EQ(w.bits, 16) << path;
        ASSERT_TRUE(w.channels == 1 || w.channels == 2) << path;
        ASSERT_FALSE(w.samples.empty()) << path;
        // Samples are interleaved, so they are divided by the channels first: 22050 stereo samples
        // are 11025 per channel, or 0.5 seconds at 22050 Hz.
        const float seconds = float(w.samples.size() / w.channels) / w.rate;
        EXPECT_GE(seconds, c.min_s) << path;
        EXPECT_LE(seconds, c.max_s) << path;
        int peak = 0;
        for (int16_t v : w.samples)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 8000) << path << " is nearly silent";
        for (int ch = 0; ch < w.channels; ++ch) {
            EXPECT_LE(std::abs(int(w.samples[ch])), 16) << path << " starts with a click";
            // The last sample of each channel sits in the final interleaved group: with 1000
            // stereo samples those are 998 and 999.
            EXPECT_LE(std::abs(int(w.samples[w.samples.size() - w.channels + ch])), 16)
                << path << " ends with a click";
        }
    }
}

TEST_F(AudioAssets, TitleTuneIsAStereoOggOfAMinuteOrMore)
{
    Mix_Music* mus = Mix_LoadMUS("data/music/spar.ogg");
    EXPECT_NE(mus, nullptr) << Mix_GetError();
    if (mus)
        Mix_FreeMusic(mus);

    // The first page carries the Vorbis identification header; the last
    // page's granule position is the length in samples per channel.
    Bytes b = read_file("data/music/spar.ogg");
    ASSERT_GT(b.size(), 58u);
    ASSERT_EQ(std::memcmp(b.data(), "OggS", 4), 0);
    // The packet starts at 28, after a 27-byte page header and a segment table of one byte. Seven
    // bytes of signature and four of version put the channels at 39 and the rate at 40.
    ASSERT_EQ(std::memcmp(&b[28], "\x01vorbis", 7), 0);
    EXPECT_EQ(b[39], 2) << "channels";
    // The highest byte is made unsigned before the shift, because as an int it could be shifted
    // into the sign bit.
    const uint32_t rate = b[40] | b[41] << 8 | b[42] << 16 | static_cast<uint32_t>(b[43]) << 24;
    EXPECT_EQ(rate, 22050u);
    size_t last = 0;
    // Scans the whole file and keeps the latest match, as pages vary in length and cannot be found
    // by counting.
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], "OggS", 4) == 0)
            last = i;
    uint64_t granule = 0;
    // The position is a 64-bit little-endian number 6 bytes into the page, read from its highest
    // byte down. At 22050 Hz the lower limit of 60 seconds is 1323000 samples.
    for (int i = 7; i >= 0; --i)
        granule = granule << 8 | b[last + 6 + i];
    const double seconds = double(granule) / rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 90.0);
}

}  // namespace
