// font.cpp -- the 8 x 8 bitmap font (and its TGA sheets) and the vector
// display lettering.
#include "font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace ag {

// ------------------------------------------------------------ bitmap font
//
// Each block holds twelve consecutive glyphs side by side, eight rows of
// eight pixels each ('#' = ink). Capitals and digits use rows 0-6, with
// two-pixel stems so they stay legible on a small screen; row 7 is for
// descenders; column 7 stays empty as the gap between letters.
static const char* const GLYPH_BLOCKS[] = {
    // 32..43: space ! " # $ % & ' ( ) * +
    R"(
........ ..##.... .##.##.. .##.##.. ..##.... ##...##. .###.... ..##.... ...##... .##..... ........ ........
........ ..##.... .##.##.. .##.##.. .######. ##..##.. ##.##... ..##.... ..##.... ..##.... .##.##.. ..##....
........ ..##.... .#..#... #######. ##...... ...##... .###.... .##..... .##..... ...##... ..###... ..##....
........ ..##.... ........ .##.##.. .#####.. ..##.... .###.##. ........ .##..... ...##... #######. ######..
........ ..##.... ........ #######. .....##. .##..... ##.###.. ........ .##..... ...##... ..###... ..##....
........ ........ ........ .##.##.. ######.. ##..##.. ##..##.. ........ ..##.... ..##.... .##.##.. ..##....
........ ..##.... ........ .##.##.. ..##.... #...##.. .###.##. ........ ...##... .##..... ........ ........
........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........
)",
    // 44..55: , - . / 0 1 2 3 4 5 6 7
    R"(
........ ........ ........ .....##. .#####.. ..##.... .#####.. .#####.. ...###.. #######. ..####.. #######.
........ ........ ........ ....##.. ##...##. .###.... ##...##. ##...##. ..####.. ##...... .##..... .....##.
........ ........ ........ ...##... ##..###. ..##.... .....##. .....##. .##.##.. ######.. ##...... ....##..
........ ######.. ........ ..##.... ##.#.##. ..##.... ...###.. ..####.. ##..##.. .....##. ######.. ...##...
........ ........ ........ .##..... ###..##. ..##.... .##..... .....##. #######. .....##. ##...##. ..##....
..##.... ........ ..##.... ##...... ##...##. ..##.... ##...... ##...##. ....##.. ##...##. ##...##. ..##....
..##.... ........ ..##.... #....... .#####.. ######.. #######. .#####.. ....##.. .#####.. .#####.. ..##....
.##..... ........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........
)",
    // 56..67: 8 9 : ; < = > ? @ A B C
    R"(
.#####.. .#####.. ........ ........ ....##.. ........ .##..... .#####.. .#####.. ..###... ######.. .#####..
##...##. ##...##. ..##.... ..##.... ...##... ........ ..##.... ##...##. ##...##. .##.##.. ##...##. ##...##.
##...##. ##...##. ..##.... ..##.... ..##.... ######.. ...##... .....##. ##.####. ##...##. ##...##. ##......
.#####.. .######. ........ ........ .##..... ........ ....##.. ...###.. ##.####. ##...##. ######.. ##......
##...##. .....##. ..##.... ..##.... ..##.... ######.. ...##... ..##.... ##.###.. #######. ##...##. ##......
##...##. ....##.. ..##.... ..##.... ...##... ........ ..##.... ........ ##...... ##...##. ##...##. ##...##.
.#####.. .####... ........ .##..... ....##.. ........ .##..... ..##.... .#####.. ##...##. ######.. .#####..
........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........
)",
    // 68..79: D E F G H I J K L M N O
    R"(
#####... #######. #######. .#####.. ##...##. .####... ...####. ##...##. ##...... ##...##. ##...##. .#####..
##..##.. ##...... ##...... ##...##. ##...##. ..##.... ....##.. ##..##.. ##...... ###.###. ###..##. ##...##.
##...##. ##...... ##...... ##...... ##...##. ..##.... ....##.. ##.##... ##...... #######. ####.##. ##...##.
##...##. #####... #####... ##.####. #######. ..##.... ....##.. ####.... ##...... ##.#.##. ##.####. ##...##.
##...##. ##...... ##...... ##...##. ##...##. ..##.... ##..##.. ##.##... ##...... ##...##. ##..###. ##...##.
##..##.. ##...... ##...... ##...##. ##...##. ..##.... ##..##.. ##..##.. ##...... ##...##. ##...##. ##...##.
#####... #######. ##...... .######. ##...##. .####... .####... ##...##. #######. ##...##. ##...##. .#####..
........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........
)",
    // 80..91: P Q R S T U V W X Y Z [
    R"(
######.. .#####.. ######.. .#####.. ######.. ##...##. ##...##. ##...##. ##...##. ##..##.. #######. .####...
##...##. ##...##. ##...##. ##...##. ..##.... ##...##. ##...##. ##...##. ##...##. ##..##.. .....##. .##.....
##...##. ##...##. ##...##. ##...... ..##.... ##...##. ##...##. ##...##. .##.##.. ##..##.. ....##.. .##.....
######.. ##...##. ######.. .#####.. ..##.... ##...##. ##...##. ##.#.##. ..###... .####... ...##... .##.....
##...... ##.#.##. ##.##... .....##. ..##.... ##...##. .##.##.. #######. .##.##.. ..##.... ..##.... .##.....
##...... ##..##.. ##..##.. ##...##. ..##.... ##...##. ..###... ###.###. ##...##. ..##.... .##..... .##.....
##...... .###.##. ##...##. .#####.. ..##.... .#####.. ...#.... ##...##. ##...##. ..##.... #######. .####...
........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........ ........
)",
    // 92..103: backslash ] ^ _ ` a b c d e f g
    R"(
##...... .####... ...#.... ........ .##..... ........ ##...... ........ .....##. ........ ...###.. ........
.##..... ...##... ..###... ........ ..##.... ........ ##...... ........ .....##. ........ ..##.... ........
..##.... ...##... .##.##.. ........ ...#.... .#####.. ######.. .#####.. .######. .#####.. .#####.. .######.
...##... ...##... ##...##. ........ ........ .....##. ##...##. ##...... ##...##. ##...##. ..##.... ##...##.
....##.. ...##... ........ ........ ........ .######. ##...##. ##...... ##...##. #######. ..##.... ##...##.
.....##. ...##... ........ ........ ........ ##...##. ##...##. ##...... ##...##. ##...... ..##.... .######.
......#. .####... ........ ........ ........ .######. ######.. .#####.. .######. .#####.. ..##.... .....##.
........ ........ ........ #######. ........ ........ ........ ........ ........ ........ ........ .#####..
)",
    // 104..115: h i j k l m n o p q r s
    R"(
##...... ..##.... ....##.. ##...... .###.... ........ ........ ........ ........ ........ ........ ........
##...... ........ ........ ##...... ..##.... ........ ........ ........ ........ ........ ........ ........
######.. .###.... ...###.. ##..##.. ..##.... ##.##... ######.. .#####.. ######.. .######. ######.. .######.
##...##. ..##.... ....##.. ##.##... ..##.... #######. ##...##. ##...##. ##...##. ##...##. ##...##. ##......
##...##. ..##.... ....##.. ####.... ..##.... ##.#.##. ##...##. ##...##. ##...##. ##...##. ##...... .#####..
##...##. ..##.... ....##.. ##.##... ..##.... ##.#.##. ##...##. ##...##. ######.. .######. ##...... .....##.
##...##. .####... ##..##.. ##..##.. .####... ##...##. ##...##. .#####.. ##...... .....##. ##...... ######..
........ ........ .####... ........ ........ ........ ........ ........ ##...... .....##. ........ ........
)",
    // 116..126: t u v w x y z { | } ~
    R"(
..##.... ........ ........ ........ ........ ........ ........ ...###.. ..##.... .###.... ........
..##.... ........ ........ ........ ........ ........ ........ ..##.... ..##.... ...##... ........
######.. ##...##. ##...##. ##...##. ##...##. ##...##. #######. ..##.... ..##.... ...##... .###.##.
..##.... ##...##. ##...##. ##.#.##. .##.##.. ##...##. ....##.. .##..... ..##.... ....##.. ##.###..
..##.... ##...##. ##...##. ##.#.##. ..###... ##...##. ..###... ..##.... ..##.... ...##... ........
..##.... ##...##. .##.##.. #######. .##.##.. .######. .##..... ..##.... ..##.... ...##... ........
...###.. .######. ..###... .##.##.. ##...##. .....##. #######. ...###.. ..##.... .###.... ........
........ ........ ........ ........ ........ .#####.. ........ ........ ........ ........ ........
)",
};

namespace {

// The constructor turns the GLYPH_BLOCKS pictures into a lookup table with eight bytes per
// character code, so glyph_rows() only has to index it. Parsing depends on layout alone: the order
// of the blocks and of the patterns in a row decides which code a glyph gets.
struct BitmapFont {
    // Indexed by code, then by pixel row from the top. The zero initialiser matters: codes 0 to 31
    // and 127 to 255 have no pattern and stay blank, yet can still be looked up.
    uint8_t rows[256][8] = {};
    BitmapFont()
    {
        // Code of the first glyph in the current block. It moves on by the number of glyphs found,
        // so blocks must follow one another in ASCII order without gaps; the last one starts at 32
        // + 7 * 12 = 116.
        int code = 32;
        for (const char* block : GLYPH_BLOCKS) {
            std::istringstream in(block);
            std::string line;
            int row = 0, count = 0;
            while (std::getline(in, line)) {
                // Each raw string opens with a line break, which yields an empty first line.
                // Counting it would push every glyph down one row and the eighth row past the end
                // of its glyph.
                if (line.empty())
                    continue;
                std::istringstream tokens(line);
                std::string tok;
                int i = 0;
                while (tokens >> tok) {
                    uint8_t bits = 0;
                    // The leftmost character becomes the highest bit: "##..##.." gives 0x80 + 0x40
                    // + 0x08 + 0x04 = 0xCC. Anything but '#' leaves its bit clear.
                    for (int b = 0; b < 8 && b < static_cast<int>(tok.size()); ++b)
                        if (tok[b] == '#')
                            bits |= static_cast<uint8_t>(0x80 >> b);
                    // Neither index is checked here, so a block must have no more than eight
                    // non-empty lines, and the codes must stay below 256.
                    rows[code + i][row] = bits;
                    ++i;
                }
                // The last row read decides how far the code advances, so every row of a block
                // needs the same number of patterns. An undrawn glyph still needs its dots, as the
                // space does.
                count = i;
                ++row;
            }
            code += count;
        }
    }
};

const BitmapFont& font()
{
    // Built on the first call and kept until the program ends, so pointers into its rows stay
    // valid. C++ guarantees that a local static is initialised once even if several threads arrive
    // together.
    static const BitmapFont f;
    return f;
}

// The sheets' glyph colour, a cool white shading slightly bluer towards
// the bottom of the cell. No channel is ever 0: black is the game's
// transparent colour.
void sheet_color(int row, uint8_t out[3])
{
    static const uint8_t top[3] = {255, 255, 255};
    static const uint8_t bottom[3] = {176, 206, 255};
    // Integer blend that multiplies before dividing, so small steps are not lost. Row 0 gives 255,
    // 255, 255 and row 7 gives 176, 206, 255; row 3 gives red 255 - 237 / 7 = 222 and green 255 -
    // 147 / 7 = 234. The row must be 0 to 7.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(top[i] + (bottom[i] - top[i]) * row / 7);
}

}  // namespace

// Returns eight bytes inside the shared table, which the caller must not free. The unsigned
// parameter keeps the index within 0 to 255.
const uint8_t* glyph_rows(unsigned char ch) { return font().rows[ch]; }

// Fills both sheets in one pass, giving each pixel of a printable cell its colour in exactly one
// of them: ink in the normal sheet, background in the inverse.
bool write_font_sheets(const std::string& gfx_dir)
{
    // One row of 256 cells, one for each byte value, so a glyph's column is simply its code times
    // 8: 'A' (65) starts at column 520.
    const int w = 256 * 8, h = 8;
    // Zero is black, so whatever the loop leaves unwritten keeps the transparent colour.
    std::vector<uint8_t> normal(static_cast<size_t>(w) * h * 3, 0);
    std::vector<uint8_t> inverse(normal.size(), 0);
    // Cells outside this range stay black in both sheets. The space has to be included, because
    // its inverse is a fully coloured cell.
    for (int ch = 32; ch <= 126; ++ch) {
        const uint8_t* g = glyph_rows(static_cast<unsigned char>(ch));
        for (int y = 0; y < 8; ++y) {
            uint8_t col[3];
            sheet_color(y, col);
            for (int x = 0; x < 8; ++x) {
                bool ink = (g[y] & (0x80 >> x)) != 0;
                // Byte offset of the pixel, three bytes each, rows from the top. For 'A' at x = 1,
                // y = 2 it is (2 * 2048 + 520 + 1) * 3 = 13851.
                size_t at = (static_cast<size_t>(y) * w + ch * 8 + x) * 3;
                if (ink)
                    std::memcpy(&normal[at], col, 3);
                else
                    std::memcpy(&inverse[at], col, 3);
            }
        }
    }
    // The second sheet is attempted only if the first was written, so a failure can leave just one
    // new file behind.
    return write_tga_rle24(gfx_dir + "/simplefont.tga", w, h, normal) &&
           write_tga_rle24(gfx_dir + "/simplefont_inv.tga", w, h, inverse);
}

// Every byte takes a full cell, including the empty gap column of the last letter: "AB" at scale 2
// is 32 pixels. The shadow's extra pixel is not counted.
int bitmap_text_width(const std::string& text, int scale)
{
    return static_cast<int>(text.size()) * 8 * scale;
}

void bitmap_text(Image& img, const std::string& text, int x, int y, Colour top, Colour bottom, int scale,
                 Colour shadow)
{
    // Pass 0 draws the shadow and pass 1 the letters; without a visible shadow the loop starts at
    // 1. Finishing the whole shadow first keeps one letter's shadow from falling on top of its
    // neighbour.
    for (int pass = shadow.a > 0.f ? 0 : 1; pass < 2; ++pass) {
        int off = pass == 0 ? 1 : 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t* g = glyph_rows(static_cast<unsigned char>(text[i]));
            for (int gy = 0; gy < 8; ++gy) {
                // The gradient spans all eight rows, so `bottom` is reached only in the descender
                // row; a capital ends at 6/7 of the way.
                Colour c = pass == 0 ? shadow : mix(top, bottom, gy / 7.f);
                for (int gx = 0; gx < 8; ++gx) {
                    if (!(g[gy] & (0x80 >> gx)))
                        continue;
                    // Each font pixel becomes a scale x scale square. With x = 10 and scale 2,
                    // column 3 of the third letter starts at 10 + (2 * 8 + 3) * 2 = 48 and covers
                    // columns 48 and 49. A scale of zero or less draws nothing.
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            img.blend(x + (static_cast<int>(i) * 8 + gx) * scale + sx + off,
                                      y + gy * scale + sy + off, c);
                }
            }
        }
    }
}

// ------------------------------------------------------------ display font
//
// Each letter is a set of polylines on a grid 6 units tall, y down, drawn
// as thick round-capped strokes. Corners are cut at 45 degrees for the
// hard-edged, engineered look of the game's title. "w" is the advance
// width in units; polylines are separated by '|', points by spaces.

namespace {

struct StrokeGlyph {
    char ch;
    // Width of the strokes' centre lines only; layout() adds the stroke thickness and letter gap.
    // That is why 'I' and '.' can have 0 here and still take up room.
    float w;
    const char* path;
};

// A dot is written as the same point twice, since a single point makes no segment; the round cap
// then turns the zero-length stroke into a disc.
const StrokeGlyph STROKE_GLYPHS[] = {
    {'A', 4, "0,6 0,1.5 1.5,0 2.5,0 4,1.5 4,6 | 0,3.5 4,3.5"},
    {'B', 4, "0,0 3,0 4,1 4,2 3,3 0,3 | 3,3 4,4 4,5 3,6 0,6 0,0"},
    {'C', 4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
    {'D', 4, "0,0 2.8,0 4,1.2 4,4.8 2.8,6 0,6 0,0"},
    {'E', 4, "4,0 0,0 0,6 4,6 | 0,3 3,3"},
    {'F', 4, "4,0 0,0 0,6 | 0,3 3,3"},
    {'G', 4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.2 2.2,3.2"},
    {'H', 4, "0,0 0,6 | 4,0 4,6 | 0,3 4,3"},
    {'I', 0, "0,0 0,6"},
    {'J', 4, "4,0 4,5 3,6 1,6 0,5"},
    {'K', 4, "0,0 0,6 | 4,0 1,3 0,3 | 1,3 4,6"},
    {'L', 4, "0,0 0,6 4,6"},
    {'M', 5, "0,6 0,0 2.5,3 5,0 5,6"},
    {'N', 4, "0,6 0,0 4,6 4,0"},
    {'O', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'P', 4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
    {'Q', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0 | 2.5,4.5 4,6"},
    {'R', 4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3 | 2,3 4,6"},
    {'S', 4, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {'T', 4, "0,0 4,0 | 2,0 2,6"},
    {'U', 4, "0,0 0,5 1,6 3,6 4,5 4,0"},
    {'V', 4, "0,0 2,6 4,0"},
    {'W', 5, "0,0 1.2,6 2.5,2 3.8,6 5,0"},
    {'X', 4, "0,0 4,6 | 4,0 0,6"},
    {'Y', 4, "0,0 2,3 4,0 | 2,3 2,6"},
    {'Z', 4, "0,0 4,0 0,6 4,6"},
    {'0', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0 | 3,1.5 1,4.5"},
    {'1', 2, "0,1 1,0 1,6"},
    {'2', 4, "0,1 1,0 3,0 4,1 4,2 0,6 4,6"},
    {'3', 4, "0,1 1,0 3,0 4,1 4,2 3,3 1.5,3 | 3,3 4,4 4,5 3,6 1,6 0,5"},
    {'4', 4, "3,6 3,0 0,4 4,4"},
    {'5', 4, "4,0 0,0 0,3 3,3 4,4 4,5 3,6 0,6"},
    {'6', 4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
    {'7', 4, "0,0 4,0 1.5,6"},
    {'8', 4, "1,0 3,0 4,1 4,2 3,3 1,3 0,2 0,1 1,0 | 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
    {'9', 4, "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 0,6"},
    {'-', 3, "0,3 3,3"},
    {'!', 0, "0,0 0,3.8 | 0,6 0,6"},
    {'.', 0, "0,6 0,6"},
    {':', 0, "0,1.8 0,1.8 | 0,5.5 0,5.5"},
    {'/', 3, "0,6 3,0"},
    {'\'', 0, "0,0 0,1.5"},
    {'&', 4, "4,6 1,2 1,1 2,0 3,1 3,2 0,4 0,5 1,6 2.5,6 4,4"},
};

// Holds grid units when it comes from glyph_segments() and canvas pixels once layout() has placed
// it.
struct Segment {
    Vec2 a, b;
};

// Small letters share the shapes of the capitals. Returns null for a character not in the table,
// the space included, so callers must check.
const StrokeGlyph* find_stroke(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    for (const StrokeGlyph& g : STROKE_GLYPHS)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

// Joins successive points of each polyline, so n points give n - 1 segments. 'A' has six points
// and then two, which makes 5 + 1 = 6 segments.
std::vector<Segment> glyph_segments(const StrokeGlyph& g)
{
    std::vector<Segment> segs;
    std::istringstream in(g.path);
    std::string tok;
    bool have = false;
    Vec2 prev;
    // Tokens end at blanks, so a point must be written without a space around its comma, while '|'
    // needs a blank on both sides.
    while (in >> tok) {
        // Forgetting the previous point lifts the pen; otherwise a stroke would join the two
        // polylines.
        if (tok == "|") {
            have = false;
            continue;
        }
        Vec2 p;
        std::sscanf(tok.c_str(), "%f,%f", &p.x, &p.y);
        if (have)
            segs.push_back({prev, p});
        prev = p;
        have = true;
    }
    return segs;
}

// Segments of the whole line in canvas pixels, with the cap tops at y.
std::vector<Segment> layout(const std::string& text, float x, float y, const LetterStyle& st, float* width)
{
    // `u` is pixels per grid unit and `hw` half the stroke thickness in pixels. The default style,
    // size 24 and weight 0.16, gives u = 4 and hw = 3.84.
    const float u = st.size / 6.f, hw = st.weight * st.size;
    std::vector<Segment> out;
    // The pen follows centre lines, so it starts half a stroke in, and the ink of an upright
    // letter begins at x itself.
    float pen = x + hw;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            pen += 3.f * u;
            continue;
        }
        const StrokeGlyph* g = find_stroke(text[i]);
        // An unknown character is dropped without taking any width.
        if (!g)
            continue;
        for (const Segment& s : glyph_segments(*g)) {
            // Moves a grid point to the canvas. The slant shift grows with height above the
            // baseline: it is zero at grid y = 6 and slant * size at the cap tops, so slant 0.2 at
            // size 24 moves the tops 4.8 pixels right while the feet stay put.
            auto place = [&](Vec2 p) {
                float py = y + hw + p.y * u;
                return Vec2{pen + p.x * u + st.slant * (y + hw + st.size - py), py};
            };
            out.push_back({place(s.a), place(s.b)});
        }
        // Advance is centre-line width, one full stroke thickness and the gap. In the default
        // style 'H' moves the pen 16 + 7.68 + 6.24 = 29.92 pixels.
        pen += g->w * u + 2.f * hw + st.spacing * st.size;
    }
    // Takes back the gap after the last letter and the initial half stroke, leaving the ink width:
    // a lone 'H' in the default style measures 16 + 7.68 = 23.68. The lean from slant is not
    // included.
    if (width)
        *width = pen - st.spacing * st.size - hw - x;
    return out;
}

}  // namespace

// Runs the same layout as the drawing and keeps only the width, so measuring and drawing cannot
// drift apart.
float display_text_width(const std::string& text, const LetterStyle& st)
{
    float w = 0.f;
    layout(text, 0.f, 0.f, st, &w);
    return w;
}

// For each pixel of a box around the text, finds the distance to the nearest stroke of the whole
// line and derives glow, outline and fill from it. Using one shared minimum makes crossing strokes
// merge without visible joints. The cost grows with pixels times segments.
void display_text(Image& img, const std::string& text, float x, float y, const LetterStyle& st)
{
    float width = 0.f;
    std::vector<Segment> segs = layout(text, x, y, st, &width);
    const float hw = st.weight * st.size;
    // How far from a stroke a pixel can still change. At 2.5 glow widths the glow factor is down
    // to exp(-6.25), about 0.002, so cutting it there leaves no visible edge; the 2 pixels leave
    // room for soft edges.
    const float reach = hw + st.outline_px + st.glow_px * 2.5f + 2.f;
    const float top = y, height = st.size + 2.f * hw;
    int x0 = static_cast<int>(std::floor(x - reach - st.slant * height));
    int x1 = static_cast<int>(std::ceil(x + width + reach + st.slant * height));
    int y0 = static_cast<int>(std::floor(y - reach));
    int y1 = static_cast<int>(std::ceil(y + height + reach));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // Distances are measured from the pixel's centre.
            Vec2 p{px + 0.5f, py + 0.5f};
            // Larger than any real distance, so text that yields no segments leaves no outline or
            // fill.
            float d = 1e9f;
            for (const Segment& s : segs)
                d = std::min(d, seg_distance(p, s.a, s.b));
            d -= hw;  // signed distance to the stroke edge
            // Glow goes down first, and reaches one pixel inside the stroke so that the soft edge
            // has glow beneath it. Deeper pixels skip it because the fill will cover them. With
            // glow_px = 8 and glow_k = 0.8, the strength 8 pixels out is 0.8 * exp(-1), about
            // 0.29.
            if (st.glow_px > 0.f && d > -1.f) {
                float g = std::max(d, 0.f) / st.glow_px;
                img.add(px, py, st.glow, st.glow_k * std::exp(-g * g));
            }
            // Coverage falls from 1 to 0 over one pixel centred on the outline's outer edge: for a
            // thickness of 1.5 it is 1 at d = 1, 0.5 at d = 1.5 and 0 at d = 2. It stays 1 inside
            // the stroke, so no background shows through between outline and fill.
            float oc = clamp01(st.outline_px - d + 0.5f);
            if (oc > 0.f && st.outline_px > 0.f)
                img.blend(px, py, st.outline, oc);
            // The same one-pixel ramp at the stroke edge, 0.5 exactly on it. The fill must be
            // blended after the outline, which also lies under the letter.
            float fc = clamp01(0.5f - d);
            if (fc > 0.f) {
                // Measured over the cap height plus the stroke thickness, so the gradient runs
                // from the top of the ink to its bottom.
                float t = clamp01((p.y - top) / height);
                Colour c = mix(st.top, st.bottom, t);
                // The white share is 45% at the top and fades to nothing halfway down, for example
                // 22.5% at t = 0.25. A narrow strip from 0.5 to 0.58 is then scaled by 0.72, which
                // gives the band a hard lower edge; below that the gradient is unchanged.
                if (st.shine) {
                    if (t < 0.5f)
                        c = mix(c, rgb(255, 255, 255), 0.45f * (1.f - t / 0.5f));
                    else if (t < 0.58f)
                        c = brighten(c, 0.72f);
                }
                img.blend(px, py, c, fc);
            }
        }
    }
}

// Centres the width from display_text_width(), which leaves out the slant, so leaning text has its
// feet centred on cx and its tops to one side.
void display_text_centered(Image& img, const std::string& text, float cx, float y, const LetterStyle& st)
{
    display_text(img, text, cx - display_text_width(text, st) / 2.f, y, st);
}

}  // namespace ag
