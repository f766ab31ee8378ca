// icon.cpp -- the game's icon from packaging/brax.svg, in every size (icon.h).
//
// brax.svg is drawn by hand from flat-coloured <polygon> elements, each
// optionally outlined by a round-joined stroke; this reads exactly that
// subset, turns each fill and each outline into a layer and draws them with
// render() like every other picture here. Anything else it meets (paths,
// gradients, groups, transforms, unknown attributes) is refused with a
// message and status 1 rather than silently left out.
//
// The shapes are tested in the SVG's own units and in double precision, as
// the numbers are written in the file: a sample exactly on an edge then
// falls on the same side at every size.
#include "icon.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "png_write.h"
#include "raster.h"

namespace ag {

namespace {

constexpr int SAMPLES = 16;  // render()'s samples per pixel along each axis
// The most threads one icon is drawn by; the bytes are the same with any number.
constexpr int MAX_BANDS = 8;

// 32 x 32: the size SDL 1.2 programs traditionally give their window
// icon; the desktop scales it.
constexpr int WINDOW_ICON_SIZE = 32;
// The hicolor theme's usual application size (desktop menus, the package).
constexpr int DESKTOP_ICON_SIZE = 48;
// What a web manifest's home-screen icons should include.
constexpr int MANIFEST_ICON_SIZES[] = {192, 512};
// What Windows shows of a program, from a list row to a large tile.
constexpr int EXE_ICON_SIZES[] = {16, 24, 32, 48, 64, 256};

struct Point {
    double x, y;  // SVG user units
};

struct Shape {
    std::vector<Point> points;
    bool filled = true;  // SVG's default fill is black
    Colour fill = {0, 0, 0, 1};
    bool stroked = false;
    Colour stroke = {0, 0, 0, 1};
    double half_width = 0.5;  // half the stroke width, user units
};

struct Picture {
    double min_x = 0, min_y = 0, width = 0, height = 0;  // the viewBox
    std::vector<Shape> shapes;                           // back to front
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "brax-assetgen: icon: %s\n", message.c_str());
    std::exit(1);
}

// Numbers separated by blanks and/or commas, as in points and viewBox.
std::vector<double> parse_numbers(const std::string& text, const std::string& what)
{
    std::vector<double> numbers;
    const char* p = text.c_str();
    for (;;) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == '\0')
            return numbers;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            fail("bad number in " + what + ": \"" + text + "\"");
        numbers.push_back(v);
        p = end;
    }
}

double parse_number(const std::string& text, const std::string& what)
{
    std::vector<double> v = parse_numbers(text, what);
    if (v.size() != 1)
        fail(what + " must be one number: \"" + text + "\"");
    return v[0];
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rgb" into out's channels; false for "none".
bool parse_colour(const std::string& text, Colour& out)
{
    if (text == "none")
        return false;
    std::vector<int> d;
    for (size_t i = 1; i < text.size(); ++i)
        d.push_back(hex_digit(text[i]));
    bool ok = !text.empty() && text[0] == '#' && (d.size() == 3 || d.size() == 6);
    for (int v : d)
        ok = ok && v >= 0;
    if (!ok)
        fail("colour must be #rrggbb, #rgb or none: \"" + text + "\"");
    if (d.size() == 3)
        d = {d[0], d[0], d[1], d[1], d[2], d[2]};
    out = rgb(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], out.a);
    return true;
}

// One tag's name and attributes, read from just after its '<'.
struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

Tag read_tag(const std::string& text, size_t& at)
{
    Tag tag;
    while (at < text.size() && !blank(text[at]) && text[at] != '>' && text[at] != '/')
        tag.name += text[at++];
    for (;;) {
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at >= text.size())
            fail("unterminated <" + tag.name + ">");
        if (text[at] == '>') {
            ++at;
            return tag;
        }
        if (text.compare(at, 2, "/>") == 0) {
            at += 2;
            return tag;
        }
        std::string name;
        while (at < text.size() && !blank(text[at]) && text[at] != '=' && text[at] != '>')
            name += text[at++];
        if (at + 1 >= text.size() || text[at] != '=' || (text[at + 1] != '"' && text[at + 1] != '\''))
            fail("attribute " + name + " of <" + tag.name + "> needs a quoted value");
        char quote = text[at + 1];
        size_t end = text.find(quote, at + 2);
        if (end == std::string::npos)
            fail("unterminated value of " + name);
        tag.attributes.emplace_back(name, text.substr(at + 2, end - at - 2));
        at = end + 1;
    }
}

float opacity(double value) { return static_cast<float>(std::fmin(1, std::fmax(0, value))); }

Shape read_polygon(const Tag& tag)
{
    Shape shape;
    bool round_join = false;
    double fill_opacity = 1, stroke_opacity = 1;
    for (const auto& [name, value] : tag.attributes) {
        if (name == "points") {
            std::vector<double> v = parse_numbers(value, "points");
            if (v.size() < 6 || v.size() % 2 != 0)
                fail("a polygon needs at least three x,y pairs");
            for (size_t i = 0; i < v.size(); i += 2)
                shape.points.push_back({v[i], v[i + 1]});
        } else if (name == "fill") {
            shape.filled = parse_colour(value, shape.fill);
        } else if (name == "fill-opacity") {
            fill_opacity = parse_number(value, name);
        } else if (name == "stroke") {
            shape.stroked = parse_colour(value, shape.stroke);
        } else if (name == "stroke-opacity") {
            stroke_opacity = parse_number(value, name);
        } else if (name == "stroke-width") {
            shape.half_width = parse_number(value, name) / 2;
        } else if (name == "stroke-linejoin") {
            round_join = value == "round";
        } else if (name != "id") {
            fail("polygon attribute " + name + " is not drawn by this tool");
        }
    }
    if (shape.points.empty())
        fail("a polygon without points");
    if (shape.stroked && !round_join)
        fail("an outlined polygon must say stroke-linejoin=\"round\"");
    shape.fill.a = opacity(fill_opacity);
    shape.stroke.a = opacity(stroke_opacity);
    return shape;
}

Picture read_svg(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    Picture picture;
    bool seen_svg = false;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            size_t end = text.find("-->", at + 4);
            if (end == std::string::npos)
                fail("unterminated comment");
            at = end + 3;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "</") == 0) {
            at = text.find('>', at);
            if (at == std::string::npos)
                fail("unterminated tag");
            continue;
        }
        ++at;
        Tag tag = read_tag(text, at);
        if (tag.name == "svg") {
            seen_svg = true;
            for (const auto& [name, value] : tag.attributes) {
                if (name != "viewBox")
                    continue;
                std::vector<double> v = parse_numbers(value, name);
                if (v.size() != 4 || v[2] <= 0 || v[3] <= 0)
                    fail("viewBox must be four numbers with a positive size");
                picture = {v[0], v[1], v[2], v[3], {}};
            }
            if (picture.width <= 0)
                fail("the <svg> element needs a viewBox");
        } else if (tag.name == "polygon") {
            if (!seen_svg)
                fail("<polygon> outside <svg>");
            picture.shapes.push_back(read_polygon(tag));
        } else if (tag.name != "title" && tag.name != "desc") {
            fail("<" + tag.name + "> is not drawn by this tool");
        }
    }
    if (picture.shapes.empty())
        fail(path + " holds no polygons");
    return picture;
}

// Canvas pixels to the SVG's user units, for a picture drawn size pixels wide.
struct ToUser {
    double min_x, min_y, x_scale, y_scale;
};

Point user_point(const ToUser& to_user, float x, float y)
{
    return {to_user.min_x + x * to_user.x_scale, to_user.min_y + y * to_user.y_scale};
}

// render() asks a layer about the samples of one pixel row after row, so
// the shapes below keep what depends on the sample's y alone for the row
// they were last asked about, computed by the very expressions the test
// would use: the answer stays the same to the bit, far fewer edges are
// looked at for each sample.

// Inside the polygon by the nonzero winding rule, SVG's default fill rule.
Inside winding_polygon(std::vector<Point> points, ToUser to_user)
{
    // An edge that crosses the row: (b.x - a.x) * (y - a.y), and which way
    // it crosses.
    struct Crossing {
        double across, a_x, rise;
        bool up;
    };
    float row_y = NAN;
    std::vector<Crossing> crossings;
    return [points = std::move(points), to_user, row_y, crossings](float canvas_x, float canvas_y) mutable {
        const Point p = user_point(to_user, canvas_x, canvas_y);
        if (!(canvas_y == row_y)) {
            row_y = canvas_y;
            crossings.clear();
            for (size_t i = 0, n = points.size(); i < n; ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % n];
                const bool up = a.y <= p.y && b.y > p.y, down = a.y > p.y && b.y <= p.y;
                if (up || down)
                    crossings.push_back({(b.x - a.x) * (p.y - a.y), a.x, b.y - a.y, up});
            }
        }
        int winding = 0;
        for (const Crossing& c : crossings) {
            double side = c.across - (p.x - c.a_x) * c.rise;
            if (c.up && side > 0)
                ++winding;
            else if (!c.up && side < 0)
                --winding;
        }
        return winding != 0;
    };
}

// How much farther than half the stroke width a sample must be from a
// segment's bounding box, in user units, to be off the stroke for certain:
// far above the rounding of the distance it would otherwise compute.
constexpr double CLEARLY_OFF = 1e-9;

// Within half_width of the closed outline: exactly a round-joined stroke.
Inside round_outline(std::vector<Point> points, double half_width, ToUser to_user)
{
    float row_y = NAN;
    std::vector<size_t> near_row;  // the segments (by first point) the row comes near
    return [points = std::move(points), half_width, to_user, row_y, near_row](float canvas_x,
                                                                              float canvas_y) mutable {
        const Point p = user_point(to_user, canvas_x, canvas_y);
        const size_t n = points.size();
        const double reach = half_width + CLEARLY_OFF;
        if (!(canvas_y == row_y)) {
            row_y = canvas_y;
            near_row.clear();
            for (size_t i = 0; i < n; ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % n];
                if (p.y >= std::fmin(a.y, b.y) - reach && p.y <= std::fmax(a.y, b.y) + reach)
                    near_row.push_back(i);
            }
        }
        for (size_t i : near_row) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % n];
            if (p.x < std::fmin(a.x, b.x) - reach || p.x > std::fmax(a.x, b.x) + reach)
                continue;
            double dx = b.x - a.x, dy = b.y - a.y;
            double length2 = dx * dx + dy * dy;
            double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
            t = std::fmin(1, std::fmax(0, t));
            double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
            if (ex * ex + ey * ey <= half_width * half_width)
                return true;
        }
        return false;
    };
}

// The layer with the canvas pixels the points cover, margin user units
// around them and a pixel more, so that rounding never cuts a sample off.
Layer with_bounds(Layer layer, const std::vector<Point>& points, double margin, const ToUser& to_user)
{
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const Point& p : points) {
        min_x = std::fmin(min_x, p.x), max_x = std::fmax(max_x, p.x);
        min_y = std::fmin(min_y, p.y), max_y = std::fmax(max_y, p.y);
    }
    layer.min_x = static_cast<float>(std::floor((min_x - margin - to_user.min_x) / to_user.x_scale) - 1);
    layer.max_x = static_cast<float>(std::ceil((max_x + margin - to_user.min_x) / to_user.x_scale) + 1);
    layer.min_y = static_cast<float>(std::floor((min_y - margin - to_user.min_y) / to_user.y_scale) - 1);
    layer.max_y = static_cast<float>(std::ceil((max_y + margin - to_user.min_y) / to_user.y_scale) + 1);
    return layer;
}

// The icon drawn size x size pixels: rows of R, G, B, A bytes, straight alpha.
PngPicture draw_icon(const Picture& picture, int size)
{
    const ToUser to_user = {picture.min_x, picture.min_y, picture.width / size, picture.height / size};
    std::vector<Layer> layers;
    for (const Shape& s : picture.shapes) {
        if (s.filled)
            layers.push_back(
                with_bounds({winding_polygon(s.points, to_user), solid(s.fill)}, s.points, 0, to_user));
        if (s.stroked) {
            layers.push_back(with_bounds({round_outline(s.points, s.half_width, to_user), solid(s.stroke)},
                                         s.points, s.half_width, to_user));
        }
    }
    // Bands of rows drawn side by side: a band's pixels are its own, and
    // each band asks its own copy of the layers (which keep a row's edges).
    Image canvas(size, size);
    const int bands = std::max(1, std::min(MAX_BANDS, static_cast<int>(std::thread::hardware_concurrency())));
    std::vector<std::thread> workers;
    for (int band = 0; band < bands; ++band) {
        const int y0 = size * band / bands, y1 = size * (band + 1) / bands;
        workers.emplace_back(
            [&canvas, layers, size, y0, y1] { render(canvas, layers, SAMPLES, 0, y0, size, y1); });
    }
    for (std::thread& worker : workers)
        worker.join();
    return {size, size, PNG_RGBA, to_rgba8(canvas, false)};
}

bool save_icon(const std::string& path, const PngPicture& icon)
{
    const std::string error = png_write(path, icon, PNG_DEFAULT_PACKING);
    if (!error.empty())
        std::fprintf(stderr, "brax-assetgen: %s\n", error.c_str());
    return error.empty();
}

// .ico layout: a directory, then each picture as a bottom-up 32-bit DIB
// (B, G, R, A) followed by its 1-bit mask for systems that ignore alpha.
constexpr size_t ICO_HEADER_BYTES = 6;
constexpr size_t ICO_ENTRY_BYTES = 16;
constexpr size_t DIB_HEADER_BYTES = 40;
constexpr uint16_t ICO_TYPE_ICON = 1;
constexpr int ICO_BITS = 32;
constexpr int ICO_LARGEST = 256;     // written as 0 in a directory entry
constexpr uint8_t MASK_BELOW = 128;  // the mask hides pixels less opaque than this

void put_u16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// One picture's bytes in the .ico: header, colour, mask.
std::vector<uint8_t> ico_image(const PngPicture& icon)
{
    const int size = icon.width;
    const uint32_t colour_bytes = static_cast<uint32_t>(size) * size * 4;
    const size_t mask_row_bytes = (static_cast<size_t>(size) + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put_u32(out, DIB_HEADER_BYTES);
    put_u32(out, size);
    put_u32(out, 2 * size);  // the colour and the mask, one above the other
    put_u16(out, 1);         // planes
    put_u16(out, ICO_BITS);
    put_u32(out, 0);  // no compression
    put_u32(out, colour_bytes);
    for (int unused = 0; unused < 4; ++unused)  // resolution and palette: none
        put_u32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &icon.bytes[(static_cast<size_t>(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(mask_row_bytes, 0);
        for (int x = 0; x < size; ++x) {
            if (icon.bytes[(static_cast<size_t>(y) * size + x) * 4 + 3] < MASK_BELOW)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool save_ico(const std::string& path, const std::vector<PngPicture>& icons)
{
    std::vector<uint8_t> out;
    put_u16(out, 0);  // reserved
    put_u16(out, ICO_TYPE_ICON);
    put_u16(out, static_cast<uint32_t>(icons.size()));
    std::vector<uint8_t> images;
    size_t offset = ICO_HEADER_BYTES + ICO_ENTRY_BYTES * icons.size();
    for (const PngPicture& icon : icons) {
        const std::vector<uint8_t> image = ico_image(icon);
        const uint8_t side = icon.width >= ICO_LARGEST ? 0 : static_cast<uint8_t>(icon.width);
        out.insert(out.end(), {side, side, 0, 0});  // width, height, no palette, reserved
        put_u16(out, 1);                            // planes
        put_u16(out, ICO_BITS);
        put_u32(out, static_cast<uint32_t>(image.size()));
        put_u32(out, static_cast<uint32_t>(offset + images.size()));
        images.insert(images.end(), image.begin(), image.end());
    }
    out.insert(out.end(), images.begin(), images.end());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "brax-assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "brax-assetgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool write_icons(const std::string& svg_path, const std::string& gfx_dir, const std::string& icon_dir)
{
    const Picture picture = read_svg(svg_path);
    if (!save_icon(gfx_dir + "/icon.png", draw_icon(picture, WINDOW_ICON_SIZE)))
        return false;
    if (icon_dir.empty())
        return true;
    if (!make_dirs(icon_dir))
        return false;
    bool ok = save_icon(icon_dir + "/brax-" + std::to_string(DESKTOP_ICON_SIZE) + ".png",
                        draw_icon(picture, DESKTOP_ICON_SIZE));
    for (int size : MANIFEST_ICON_SIZES)
        ok = ok && save_icon(icon_dir + "/brax-" + std::to_string(size) + ".png", draw_icon(picture, size));
    std::vector<PngPicture> exe_icons;
    for (int size : EXE_ICON_SIZES)
        exe_icons.push_back(draw_icon(picture, size));
    return ok && save_ico(icon_dir + "/brax.ico", exe_icons);
}

}  // namespace ag
