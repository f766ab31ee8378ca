// svg_icon.cpp -- rasterises the hand-drawn scalable icon into RGBA pixels
// and writes them as PNG (svg_icon.h).
//
// brax.svg is drawn by hand from flat-coloured <polygon> elements, each
// optionally outlined by a round-joined stroke; this reads exactly that
// subset and rasterises it with 16 x 16 samples per pixel, so every icon
// of the game is one picture. Anything else it meets (paths, gradients,
// groups, transforms, unknown attributes) is refused with a message and
// status 1 rather than silently left out. No clock, no randomness: the
// same SVG always gives the same bytes.
#include "svg_icon.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns an SVG text into a square RGBA image and stores it as PNG. read_svg scans the text tag by
// tag and collects polygons in file order, which is also the painting order. rasterise tests
// sample points against each polygon, blends the hits and averages them into a pixel. The parsing
// helpers and the PNG writer report trouble through fail, which ends the process, so a value that
// comes back from them can be used without a check.
constexpr int SAMPLES = 16;  // per pixel along each axis

struct Point {
    double x, y;  // SVG user units
};

// Straight (not premultiplied) colour, channels 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

// The outline is implicitly closed: the last point joins the first. The initial values stand for
// attributes the tag leaves out, so a polygon with points alone is filled opaque black and has no
// stroke.
struct Shape {
    std::vector<Point> points;
    bool filled = true;  // SVG's default fill is black
    Colour fill{0, 0, 0, 1};
    bool stroked = false;
    Colour stroke{0, 0, 0, 1};
    double half_width = 0.5;  // half the stroke width, user units
};

// width stays 0 until a viewBox has been read, and read_svg relies on that to notice a missing
// one.
struct Picture {
    double min_x = 0, min_y = 0, width = 0, height = 0;  // the viewBox
    std::vector<Shape> shapes;                           // back to front
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "icon: %s\n", message.c_str());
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
        // strtod stops at the first character that cannot continue the number, so separators are
        // optional: "10-5" gives 10 and then -5. It also accepts "inf" and "nan", which the
        // isfinite test turns away.
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            fail("bad number in " + what + ": \"" + text + "\"");
        numbers.push_back(v);
        p = end;
    }
}

double parse_number(const std::string& text, const std::string& what)
{
    // An empty value gives no numbers and is refused just like "1 2".
    std::vector<double> v = parse_numbers(text, what);
    if (v.size() != 1)
        fail(what + " must be one number: \"" + text + "\"");
    return v[0];
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rgb"; false for "none".
bool parse_colour(const std::string& text, Colour& out)
{
    // out is left as it was here, and alpha is not set in either case; read_polygon fills it in
    // from the opacity attributes.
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
    // Doubling each digit is the same as repeating it: "#f80" becomes ff, 88, 00, which is 255,
    // 136, 0 before the division by 255.
    if (d.size() == 3)
        d = {d[0], d[0], d[1], d[1], d[2], d[2]};
    out.r = (d[0] * 16 + d[1]) / 255.0;
    out.g = (d[2] * 16 + d[3]) / 255.0;
    out.b = (d[4] * 16 + d[5]) / 255.0;
    return true;
}

// One tag's name and attributes, read from just after its '<'.
struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Expects at just behind the '<' and leaves it just behind the closing ">" or "/>", so read_svg
// can search on from there. Both endings return the same Tag, as nesting is not tracked.
Tag read_tag(const std::string& text, size_t& at)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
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
        // The length test comes first so that both characters looked at, the '=' and the quote,
        // lie within the text.
        if (at + 1 >= text.size() || text[at] != '=' || (text[at + 1] != '"' && text[at + 1] != '\''))
            fail("attribute " + name + " of <" + tag.name + "> needs a quoted value");
        char quote = text[at + 1];
        // Only the quote that opened the value ends it, so the value may contain the other kind,
        // or a '>'.
        size_t end = text.find(quote, at + 2);
        if (end == std::string::npos)
            fail("unterminated value of " + name);
        tag.attributes.emplace_back(name, text.substr(at + 2, end - at - 2));
        at = end + 1;
    }
}

Shape read_polygon(const Tag& tag)
{
    Shape shape;
    bool round_join = false;
    // Opacities are kept apart from the colours until all attributes are read, so their order in
    // the tag does not matter. They are clamped to 0..1 at the end.
    double fill_opacity = 1, stroke_opacity = 1;
    for (const auto& [name, value] : tag.attributes) {
        if (name == "points") {
            std::vector<double> v = parse_numbers(value, "points");
            // Six numbers make three corners, the least that encloses an area; an odd count would
            // leave an x without its y.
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
    // on_outline can only produce round corners, so any other join, including SVG's default mitre,
    // would come out in a different shape.
    if (shape.stroked && !round_join)
        fail("an outlined polygon must say stroke-linejoin=\"round\"");
    shape.fill.a = std::fmin(1, std::fmax(0, fill_opacity));
    shape.stroke.a = std::fmin(1, std::fmax(0, stroke_opacity));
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
        // Comments are skipped before tags are looked at, so a polygon that is commented out is
        // not drawn.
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
            // at rests on the '>' here; the next search for '<' simply moves on from it.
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
                // This replaces the whole Picture, so the list of shapes starts out empty.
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

// Nonzero winding rule, SVG's default fill rule.
bool inside(const std::vector<Point>& pts, double x, double y)
{
    int winding = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        // The sign tells on which side of the edge the sample lies; only edges to its right are
        // counted. For the square (0,0) (4,0) (4,4) (0,4) and the sample (1,1), the edge at x = 4
        // gives 12 and adds one, while the edge at x = 0 gives 4 on its way back and adds nothing:
        // winding 1, inside.
        double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        // One end of the range is inclusive and the other is not, so a corner shared by two edges
        // is not counted twice, and horizontal edges never count.
        if (a.y <= y && b.y > y && side > 0)
            ++winding;
        else if (a.y > y && b.y <= y && side < 0)
            --winding;
    }
    return winding != 0;
}

// Within half_width of the closed outline: exactly a round-joined stroke.
bool on_outline(const std::vector<Point>& pts, double x, double y, double half_width)
{
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length2 = dx * dx + dy * dy;
        // t is the position along the edge of the point nearest the sample, 0 at a and 1 at b. Two
        // equal corners would divide by zero, so such an edge is treated as the single point a.
        double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
        // Clamping to the ends is what rounds the corners. For an edge from (0,0) to (10,0) with
        // half_width 2.5, the sample (12,0) has t = 1.2, cut to 1; its distance to the corner is
        // 2, so it is painted.
        t = std::fmin(1, std::fmax(0, t));
        double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
        if (ex * ex + ey * ey <= half_width * half_width)
            return true;
    }
    return false;
}

// Premultiplied "over" of a straight colour onto a premultiplied one.
void paint(Colour& dst, const Colour& src)
{
    // Example: red with alpha 0.5 over an empty sample gives r = 0.5 and a = 0.5. rasterise later
    // divides one by the other and gets full red back.
    dst.r = src.r * src.a + dst.r * (1 - src.a);
    dst.g = src.g * src.a + dst.g * (1 - src.a);
    dst.b = src.b * src.a + dst.b * (1 - src.a);
    dst.a = src.a + dst.a * (1 - src.a);
}

uint8_t to_byte(double v)
{
    // The clamp keeps rounding errors from wrapping around in the byte. Halves round up: 0.5
    // becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::fmin(1, std::fmax(0, v)) * 255));
}

std::vector<uint8_t> rasterise(const Picture& picture, int size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    // The two scales are independent, so a viewBox that is not square is stretched to fill the
    // square image.
    const double sx = picture.width / size, sy = picture.height / size;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum;
            for (int j = 0; j < SAMPLES; ++j) {
                for (int i = 0; i < SAMPLES; ++i) {
                    // The 0.5 puts samples at the middle of their cells, from 1/32 to 31/32 of a
                    // pixel. With a viewBox 96 wide and size 48, sx is 2, and the first sample of
                    // pixel 10 lies at 20.0625 from min_x.
                    double x = picture.min_x + (px + (i + 0.5) / SAMPLES) * sx;
                    double y = picture.min_y + (py + (j + 0.5) / SAMPLES) * sy;
                    Colour c;
                    for (const Shape& s : picture.shapes) {
                        // The fill goes first so that the stroke covers it along the inner half of
                        // the outline.
                        if (s.filled && inside(s.points, x, y))
                            paint(c, s.fill);
                        if (s.stroked && on_outline(s.points, x, y, s.half_width))
                            paint(c, s.stroke);
                    }
                    sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            double a = sum.a / (SAMPLES * SAMPLES);
            // The sums are premultiplied, so dividing by the summed alpha restores the straight
            // colour that PNG stores. With 128 of 256 samples opaque red, red is 128 / 128 = 255
            // and alpha is 0.5 = 128, so the edge does not darken. A pixel nothing touched would
            // be 0 / 0, hence the test.
            out[0] = a > 0 ? to_byte(sum.r / sum.a) : 0;
            out[1] = a > 0 ? to_byte(sum.g / sum.a) : 0;
            out[2] = a > 0 ? to_byte(sum.b / sum.a) : 0;
            out[3] = to_byte(a);
        }
    }
    return pixels;
}

} // namespace

std::vector<uint8_t> svg_icon_rgba(const std::string& svg_path, int size)
{
    // atoi in make_icon gives 0 for text that is no number, which ends here too.
    if (size < 1 || size > 1024)
        fail("SIZE must be 1 to 1024 pixels");
    return rasterise(read_svg(svg_path), size);
}

// pixels must hold size * size * 4 bytes, top row first, as rasterise lays them out.
void svg_icon_write_png(const std::string& path, const std::vector<uint8_t>& pixels, int size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns nonzero. The same
    // branch therefore handles a failed allocation and any later write error, and removes the
    // partial file so that no broken icon stays behind.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        fail("libpng could not write " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &pixels[static_cast<size_t>(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show up here.
    if (std::fclose(file) != 0) {
        std::remove(path.c_str());
        fail("cannot write " + path);
    }
}
