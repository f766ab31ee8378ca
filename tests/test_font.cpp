// test_font.cpp -- font sheets, measuring, drawing, clipping and sheet choice
#include <gtest/gtest.h>

#include "gfx/font.h"
#include "gfx/surface.h"
#include "support/gfx_support.h"
#include "support/headless.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int GLYPH_W = 8;
constexpr int GLYPH_H = 4;

// A colour of its own for every cell of a sheet, exact in the screen's
// 5-6-5 format and never black. The two sheets differ in blue.
struct Rgb {
    uint8_t r, g, b;
};
Rgb cell_colour(int cell, bool inverse)
{
    return {static_cast<uint8_t>((cell & 31) << 3), static_cast<uint8_t>(((cell >> 5) + 8) << 2),
            static_cast<uint8_t>(inverse ? 0x40 : 0xF8)};
}

// A sheet of 256 cells glyph_w x GLYPH_H, each filled with its cell colour
// except its top-left pixel, which is black and so transparent.
std::string sheet_file(int glyph_w, bool inverse)
{
    int w = 256 * glyph_w;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < GLYPH_H; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = cell_colour(x / (glyph_w ? glyph_w : 1), inverse);
            bool hole = glyph_w && x % glyph_w == 0 && y == 0;
            pixels.push_back(hole ? 0xFF000000u : c.r | c.g << 8 | c.b << 16 | 0xFF000000u);
        }
    return tga_image_32(w, GLYPH_H, pixels);
}

SDL_Surface* read_sheet(const std::string& bytes, std::string* err = nullptr)
{
    ScratchDir dir;
    std::string path = dir.path() + "/sheet.tga";
    EXPECT_TRUE(write_file(path, bytes));
    SDL_Surface* sheet = nullptr;
    std::string said = capture_stderr([&] { sheet = read_font_sheet(path.c_str()); });
    if (err)
        *err = said;
    return sheet;
}

uint16_t screen_pixel(int x, int y) { return static_cast<uint16_t>(pixel_at(screen, x, y)); }

uint16_t mapped(Rgb c) { return static_cast<uint16_t>(SDL_MapRGB(screen->format, c.r, c.g, c.b)); }
uint16_t cell(int c, bool inverse = false) { return mapped(cell_colour(c, inverse)); }

// Which cell of which sheet drew the glyph whose left edge is at x, on row
// y + 1 (below the transparent corner); -1 for bare background.
struct Drawn {
    int cell;
    bool inverse;
};
Drawn drawn_at(int x, int y)
{
    uint16_t p = screen_pixel(x, y + 1);
    for (int inv = 0; inv < 2; inv++)
        for (int c = 0; c < 256; c++)
            if (cell(c, inv) == p)
                return {c, inv == 1};
    return {-1, false};
}

class Font : public ::testing::Test {
  protected:
    void SetUp() override
    {
        start_headless();
        free_fonts();
        normal_font = read_sheet(sheet_file(GLYPH_W, false));
        inverse_font = read_sheet(sheet_file(GLYPH_W, true));
        ASSERT_NE(normal_font, nullptr);
        ASSERT_NE(inverse_font, nullptr);
        clear_screen(0);
    }
    void TearDown() override { free_fonts(); }

    // True when no screen pixel differs from black.
    static bool screen_blank()
    {
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++)
                if (screen_pixel(x, y) != 0)
                    return false;
        return true;
    }
};

}  // namespace

TEST_F(Font, SheetIsPreparedInTheDisplayFormatWithBlackTransparent)
{
    EXPECT_EQ(normal_font->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(normal_font->w, 256 * GLYPH_W);
    EXPECT_EQ(normal_font->h, GLYPH_H);
    EXPECT_NE(normal_font->flags & SDL_SRCCOLORKEY, 0u);
    // Draw over a white screen: the black corner of each glyph lets it through.
    SDL_FillRect(screen, nullptr, 0xFFFF);
    draw_text(0, 0, "A", 255, 255, 255);
    EXPECT_EQ(screen_pixel(0, 0), 0xFFFF);
    EXPECT_EQ(screen_pixel(1, 0), cell('A'));
    EXPECT_EQ(screen_pixel(0, 1), cell('A'));
}

TEST_F(Font, MeasuresAndCentresLeaderboard)
{
    EXPECT_EQ(text_width("Leaderboard"), 88);
    EXPECT_EQ(text_width(""), 0);
    EXPECT_EQ(line_height(), GLYPH_H);
    int x = (SCREEN_WIDTH - text_width("Leaderboard")) / 2;
    EXPECT_EQ(x, 116);
    draw_text(x, 10, "Leaderboard", 255, 255, 255);
    const char* text = "Leaderboard";
    for (int i = 0; i < 11; i++) {
        Drawn d = drawn_at(116 + 8 * i, 10);
        EXPECT_EQ(d.cell, static_cast<unsigned char>(text[i])) << "glyph " << i;
        EXPECT_FALSE(d.inverse);
        EXPECT_EQ(screen_pixel(116 + 8 * i + 7, 10 + GLYPH_H - 1), cell(text[i])) << "glyph " << i;
    }
    EXPECT_EQ(screen_pixel(115, 11), 0);
    EXPECT_EQ(screen_pixel(204, 11), 0);
    EXPECT_EQ(screen_pixel(150, 10 + GLYPH_H), 0);
}

TEST_F(Font, OnlyGlyphsThatFitWholeAreDrawn)
{
    draw_text(300, 0, "ABC", 255, 255, 255);
    EXPECT_EQ(drawn_at(300, 0).cell, 'A');
    EXPECT_EQ(drawn_at(308, 0).cell, 'B');
    for (int x = 316; x < SCREEN_WIDTH; x++)
        EXPECT_EQ(screen_pixel(x, 1), 0) << x;

    // Exactly filling the line to the last pixel is still drawn.
    clear_screen(0);
    draw_text(304, 0, "ABC", 255, 255, 255);
    EXPECT_EQ(drawn_at(312, 0).cell, 'B');
    EXPECT_EQ(screen_pixel(319, 1), cell('B'));
}

TEST_F(Font, NothingIsDrawnFromTheRightOrBottomEdgeOn)
{
    struct At {
        int x, y;
    };
    for (At at : {At{320, 0}, At{321, 0}, At{5000, 0}, At{0, 240}, At{0, 241}, At{0, 100000}}) {
        clear_screen(0);
        draw_text(at.x, at.y, "ABCDEFGH", 255, 255, 255);
        EXPECT_TRUE(screen_blank()) << at.x << "," << at.y;
    }
    draw_text(0, 0, "", 255, 255, 255);
    EXPECT_TRUE(screen_blank());
}

TEST_F(Font, InverseSheetOnlyForRedOneHundred)
{
    struct Case {
        int r, g, b;
        bool inverse;
    };
    for (Case c : {Case{100, 0, 0, true}, Case{100, 100, 100, true}, Case{100, 255, 255, true},
                   Case{99, 100, 100, false}, Case{101, 100, 100, false}, Case{255, 100, 100, false},
                   Case{255, 255, 255, false}, Case{0, 100, 100, false}}) {
        clear_screen(0);
        draw_text(0, 0, "Q", c.r, c.g, c.b);
        Drawn d = drawn_at(0, 0);
        EXPECT_EQ(d.cell, 'Q');
        EXPECT_EQ(d.inverse, c.inverse) << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(Font, BytesAreUnsignedCellIndexes)
{
    draw_text(0, 0, "\xE9\n\x01\xFF", 255, 255, 255);
    EXPECT_EQ(drawn_at(0, 0).cell, 233);
    EXPECT_EQ(drawn_at(8, 0).cell, 10);
    EXPECT_EQ(drawn_at(16, 0).cell, 1);
    EXPECT_EQ(drawn_at(24, 0).cell, 255);
}

TEST_F(Font, GlyphsAfterOneClippedAtTheLeftContinueFromTheClippedPosition)
{
    // The first glyph is cut at x = 0 and the shared rectangle moves there;
    // the second is drawn at 8, not at 4.
    draw_text(-4, 0, "AB", 255, 255, 255);
    EXPECT_EQ(screen_pixel(0, 1), cell('A'));
    EXPECT_EQ(screen_pixel(3, 1), cell('A'));
    EXPECT_EQ(screen_pixel(4, 1), 0);
    EXPECT_EQ(drawn_at(8, 0).cell, 'B');
}

TEST_F(Font, BlitTextDrawsOnAnyDestination)
{
    SDL_Surface* small = SDL_CreateRGBSurface(0, 20, 8, 16, screen->format->Rmask, screen->format->Gmask,
                                              screen->format->Bmask, 0);
    ASSERT_NE(small, nullptr);
    SDL_FillRect(small, nullptr, 0);
    blit_text(small, inverse_font, "XYZ", 2, 1);  // room for two glyphs
    auto px = [&](int x, int y) { return static_cast<uint16_t>(pixel_at(small, x, y)); };
    EXPECT_EQ(px(3, 1), cell('X', true));
    EXPECT_EQ(px(11, 1), cell('Y', true));
    EXPECT_EQ(px(18, 2), 0);
    EXPECT_EQ(px(19, 2), 0);
    SDL_FreeSurface(small);
    EXPECT_TRUE(screen_blank());
}

TEST_F(Font, AbsentSheetsDrawNothingAndMeasureZero)
{
    free_fonts();
    EXPECT_EQ(normal_font, nullptr);
    EXPECT_EQ(inverse_font, nullptr);
    EXPECT_EQ(text_width("Leaderboard"), 0);
    EXPECT_EQ(line_height(), 0);
    draw_text(10, 10, "Leaderboard", 255, 255, 255);
    draw_text(10, 10, "Leaderboard", 100, 100, 100);
    EXPECT_TRUE(screen_blank());
}

TEST(FontSheet, UnreadableOrTooNarrowSheetsAreRefused)
{
    start_headless();
    std::string err;
    // Too narrow: glyphs would be 0 pixels wide.
    EXPECT_EQ(read_sheet(tga_image_32(255, 1, std::vector<uint32_t>(255, 0xFFFFFFFFu)), &err), nullptr);
    EXPECT_EQ(err, "Error Loading Font");
    EXPECT_EQ(read_sheet(tga_image_32(0, 0, {}), &err), nullptr);
    EXPECT_EQ(err, "Error Loading Font");
    // The reader's own refusal comes first.
    TgaHeader h;
    h.width = 256;
    h.height = 1;
    h.image_type = 2;
    EXPECT_EQ(read_sheet(tga_header(h), &err), nullptr);
    EXPECT_EQ(err, "LoadTargaImage: unsupported image type (2)Error Loading Font");

    ScratchDir dir;
    std::string path = dir.path() + "/absent.tga";
    SDL_Surface* sheet = nullptr;
    err = capture_stderr([&] { sheet = read_font_sheet(path.c_str()); });
    EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(err, "LoadTargaImage: could not open file " + path + "\nError Loading Font");

    // 256 pixels wide is the narrowest sheet: glyphs 1 pixel wide.
    sheet = read_sheet(sheet_file(1, false), &err);
    ASSERT_NE(sheet, nullptr) << err;
    EXPECT_EQ(err, "");
    SDL_FreeSurface(sheet);
}

TEST(FontSheet, LoadFontsReadsBothSheetsFromTheDataTree)
{
    start_headless();
    {
        // A working directory of our own whose data/gfx holds the two sheets.
        ScratchDir dir(ScratchData::None);
        std::error_code error;
        ASSERT_TRUE(std::filesystem::create_directories("data/gfx", error)) << error.message();
        ASSERT_TRUE(write_file("data/gfx/simplefont.tga", sheet_file(GLYPH_W, false)));
        ASSERT_TRUE(write_file("data/gfx/simplefont_inv.tga", sheet_file(2 * GLYPH_W, true)));
        load_fonts();
    }

    ASSERT_NE(normal_font, nullptr);
    ASSERT_NE(inverse_font, nullptr);
    EXPECT_EQ(normal_font->w, 256 * GLYPH_W);
    EXPECT_EQ(inverse_font->w, 512 * GLYPH_W);
    // Measures come from the normal sheet, whichever sheet draws.
    EXPECT_EQ(text_width("ab"), 2 * GLYPH_W);

    clear_screen(0);
    draw_text(0, 0, "ab", 100, 0, 0);
    EXPECT_EQ(drawn_at(0, 0).cell, 'a');
    EXPECT_TRUE(drawn_at(0, 0).inverse);
    EXPECT_EQ(drawn_at(16, 0).cell, 'b');  // drawn with the inverse sheet's own glyph width

    free_fonts();
    EXPECT_EQ(normal_font, nullptr);
    EXPECT_EQ(inverse_font, nullptr);
}
