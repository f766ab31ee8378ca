// test_tga.cpp -- the run-length TGA reader: refusals, origins, packets, alpha
#include <gtest/gtest.h>

#include "gfx/tga.h"
#include "support/gfx_support.h"
#include "support/headless.h"

#include <vector>

namespace {

// Loads bytes written to a scratch file; *err gets what was said on stderr.
SDL_Surface* load_bytes(const std::string& bytes, std::string* err)
{
    ScratchDir dir;
    std::string path = dir.path() + "/image.tga";
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a surface.
    EXPECT_TRUE(write_file(path, bytes));
    // Filled in by the lambda through its reference and handed to the caller, who frees it; it is
    // null when the reader refuses the file.
    SDL_Surface* image = nullptr;
    *err = capture_stderr([&] { image = LoadTargaImage(path.c_str()); });
    return image;
}

// Packs R, G, B, A into the value pixel_at gives for a surface whose
// bytes are R, G, B, A.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Shifts bind tighter than |, so no brackets are needed. rgba(1, 2, 3, 255) is 0xFF030201.
    // Arguments must stay within 0 to 255 or they spill into the next channel.
    return r | g << 8 | b << 16 | a << 24;
}

// Expects the surface to hold exactly these pixels, rows top to bottom.
void expect_pixels(SDL_Surface* image, int w, int h, const std::vector<uint32_t>& want)
{
    // A failed ASSERT here leaves this helper only; the calling test goes on, so it must check the
    // pointer itself before using it.
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->w, w);
    ASSERT_EQ(image->h, h);
    ASSERT_EQ(image->format->BitsPerPixel, 32);
    // Guards the indexing below: pixel (1, 1) of a 3 x 2 image is want[1 * 3 + 1], the fifth
    // entry.
    ASSERT_EQ(want.size(), static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            EXPECT_EQ(pixel_at(image, x, y), want[y * w + x]) << "pixel " << x << "," << y;
}

// The alpha argument is a filler, as a 24-bit value is three bytes long and has no place for it.
std::string v24(uint8_t r, uint8_t g, uint8_t b) { return tga_value(r, g, b, 0, 24); }
std::string v32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return tga_value(r, g, b, a, 32); }

// Fields not set here keep TgaHeader's defaults, which the decoding tests rely on for a file the
// reader accepts. Descriptor 0 means the bottom-left origin, so rows are stored from the bottom
// up.
TgaHeader header(int w, int h, int depth = 24, uint8_t descriptor = 0)
{
    TgaHeader t;
    t.width = w;
    t.height = h;
    t.depth = depth;
    t.descriptor = descriptor;
    return t;
}

}  // namespace

// ---- refusals ------------------------------------------------------------

struct Refusal {
    const char* name;
    // A std::string carries its length, so zero bytes inside the file image are kept.
    std::string bytes;
    const char* message;  // exactly, newline or not
};

// Besides the wording, this pins the order of the checks: colour map, image type, origin, depth,
// then pixel data. Cases with several unsupported fields must report the earliest one. The
// messages are compared whole, so the trailing newline, present for depth and short files but
// absent for the other three, is part of the expectation.
TEST(TgaReader, RefusesWithItsExactMessage)
{
    start_headless();
    // Starts from a 2 x 2 file that is complete, one run packet covering all four pixels, and
    // applies one change to its header. The refusal can then come only from what the change did.
    auto with = [](auto change) {
        TgaHeader h = header(2, 2);
        change(h);
        return tga_header(h) + tga_run_packet(v24(1, 2, 3), 4);
    };
    // A valid header with nothing after it; the short-file cases cut it or append part of a
    // packet.
    const std::string header_2x2 = tga_header(header(2, 2));
    const std::vector<Refusal> cases = {
        {"uncompressed true-colour", with([](TgaHeader& h) { h.image_type = 2; }),
         "LoadTargaImage: unsupported image type (2)"},
        {"colour map: the image type is not looked at", with([](TgaHeader& h) {
             h.colourmap_type = 1;
             h.image_type = 9;
         }),
         "LoadTargaImage: unsupported colormap type (1)"},
        {"colour map before everything else", with([](TgaHeader& h) {
             // Four unsupported fields at once: only the colour map may be reported.
             h.colourmap_type = 1;
             h.image_type = 2;
             h.descriptor = 0x30;
             h.depth = 16;
         }),
         "LoadTargaImage: unsupported colormap type (1)"},
        {"image type before origin", with([](TgaHeader& h) {
             h.image_type = 2;
             h.descriptor = 0x10;
         }),
         "LoadTargaImage: unsupported image type (2)"},
        {"right-to-left bottom", with([](TgaHeader& h) { h.descriptor = 0x10; }),
         "LoadTargaImage: unsupported image origin"},
        {"right-to-left top", with([](TgaHeader& h) { h.descriptor = 0x30; }),
         "LoadTargaImage: unsupported image origin"},
        {"origin before depth", with([](TgaHeader& h) {
             // 0x38 is the right-to-left top origin 0x30 plus a low bit, 0x08, that does not
             // belong to the origin. Depth 16 would be refused by itself, so the message shows
             // which check comes first.
             h.descriptor = 0x38;
             h.depth = 16;
         }),
         "LoadTargaImage: unsupported image origin"},
        {"16-bit", with([](TgaHeader& h) { h.depth = 16; }),
         "LoadTargaImage: unsupported image depth (16)\n"},
        {"8-bit", with([](TgaHeader& h) { h.depth = 8; }), "LoadTargaImage: unsupported image depth (8)\n"},
        {"empty file", "", "LoadTargaImage: file too short for its header\n"},
        {"17 header bytes", header_2x2.substr(0, 17), "LoadTargaImage: file too short for its header\n"},
        {"no packet", header_2x2, "LoadTargaImage: file ends before its first pixel\n"},
        {"packet byte only", header_2x2 + "\x83", "LoadTargaImage: file ends before its first pixel\n"},
        {"raw packet, two of three bytes", header_2x2 + '\x00' + v24(1, 2, 3).substr(0, 2),
         "LoadTargaImage: file ends before its first pixel\n"},
        {"32-bit value without its alpha byte",
         tga_header(header(2, 2, 32)) + tga_run_packet(v24(1, 2, 3), 4),
         "LoadTargaImage: file ends before its first pixel\n"},
        {"image ID running past the end",
         [] {
             TgaHeader h = header(1, 1);
             // Only four bytes follow the header, one packet byte and three of colour, so skipping
             // 200 leaves nothing to read. The reader reports this as a missing first pixel, not
             // as a short header.
             h.id_length = 200;
             return tga_header(h) + tga_run_packet(v24(1, 2, 3), 1);
         }(),
         "LoadTargaImage: file ends before its first pixel\n"},
    };
    for (const Refusal& c : cases) {
        std::string err;
        SDL_Surface* image = load_bytes(c.bytes, &err);
        EXPECT_EQ(image, nullptr) << c.name;
        EXPECT_EQ(err, c.message) << c.name;
        // Normally null here, which SDL_FreeSurface ignores; the call matters when the reader
        // wrongly returns an image.
        SDL_FreeSurface(image);
    }
}

// The name is never created in the new scratch directory, so opening must fail. The message has to
// quote the path in full and end with a newline.
TEST(TgaReader, RefusesAFileThatCannotBeOpened)
{
    start_headless();
    ScratchDir dir;
    std::string path = dir.path() + "/absent.tga";
    SDL_Surface* image = nullptr;
    std::string err = capture_stderr([&] { image = LoadTargaImage(path.c_str()); });
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(err, "LoadTargaImage: could not open file " + path + "\n");
}

// ---- decoding -------------------------------------------------------------

TEST(TgaReader, RunOfFourFillsATwoByTwoImage)
{
    start_headless();
    std::string err;
    SDL_Surface* image = load_bytes(tga_header(header(2, 2)) + tga_run_packet(v24(255, 0, 0), 4), &err);
    // The file stores no alpha, yet 255 is expected in the fourth byte, so the reader has to fill
    // it in.
    expect_pixels(image, 2, 2, std::vector<uint32_t>(4, rgba(255, 0, 0, 255)));
    EXPECT_EQ(err, "");
    SDL_FreeSurface(image);
}

TEST(TgaReader, BottomLeftOriginFillsTheLastRowFirst)
{
    start_headless();
    // Entry i has red i + 1, in file order, so the expected lists below show directly where each
    // stored value lands.
    const uint32_t p[6] = {rgba(1, 0, 0, 255), rgba(2, 0, 0, 255), rgba(3, 0, 0, 255),
                           rgba(4, 0, 0, 255), rgba(5, 0, 0, 255), rgba(6, 0, 0, 255)};
    std::vector<std::string> values;
    for (int i = 1; i <= 6; i++)
        values.push_back(v24(static_cast<uint8_t>(i), 0, 0));
    std::string data = tga_raw_packet(values);
    std::string err;

    SDL_Surface* bottom_left = load_bytes(tga_header(header(3, 2)) + data, &err);
    // The first three stored values make the lower row, so in top-to-bottom order p[3] to p[5]
    // come first. Within a row the order stays left to right.
    expect_pixels(bottom_left, 3, 2, {p[3], p[4], p[5], p[0], p[1], p[2]});
    SDL_FreeSurface(bottom_left);

    // 0x20 marks the top-left origin: the same data now lands in plain file order.
    SDL_Surface* top_left = load_bytes(tga_header(header(3, 2, 24, 0x20)) + data, &err);
    expect_pixels(top_left, 3, 2, {p[0], p[1], p[2], p[3], p[4], p[5]});
    SDL_FreeSurface(top_left);

    // Bits other than the origin's are ignored (0x08: alpha bits of a 32-bit file).
    SDL_Surface* other_bits = load_bytes(tga_header(header(3, 2, 24, 0x2F)) + data, &err);
    expect_pixels(other_bits, 3, 2, {p[0], p[1], p[2], p[3], p[4], p[5]});
    SDL_FreeSurface(other_bits);
}

TEST(TgaReader, PacketsRunAcrossTheEndOfARow)
{
    start_headless();
    // 4 x 2, bottom-left: three raw pixels start the bottom row, then a run
    // of 5 puts one pixel at its end and four on the row above.
    const uint32_t a = rgba(10, 0, 0, 255), b = rgba(20, 0, 0, 255), c = rgba(30, 0, 0, 255);
    const uint32_t r = rgba(7, 8, 9, 255);
    std::string file = tga_header(header(4, 2)) +
                       tga_raw_packet({v24(10, 0, 0), v24(20, 0, 0), v24(30, 0, 0)}) +
                       tga_run_packet(v24(7, 8, 9), 5);
    std::string err;
    SDL_Surface* image = load_bytes(file, &err);
    // Listed from the top, the run's last four pixels come first, then a, b, c and the run's first
    // pixel. The packets hold 3 + 5 = 8 pixels, exactly 4 x 2.
    expect_pixels(image, 4, 2, {r, r, r, r, a, b, c, r});
    SDL_FreeSurface(image);

    // A raw packet across the row end, top-left.
    file = tga_header(header(2, 2, 24, 0x20)) +
           tga_raw_packet({v24(10, 0, 0), v24(20, 0, 0), v24(30, 0, 0)}) + tga_run_packet(v24(7, 8, 9), 1);
    image = load_bytes(file, &err);
    // The raw packet fills the top row with a and b and puts c on the next; the run of one
    // completes the image.
    expect_pixels(image, 2, 2, {a, b, c, r});
    SDL_FreeSurface(image);
}

TEST(TgaReader, DecodingStopsWhenTheImageIsFullEvenInsideAPacket)
{
    start_headless();
    // A run of 128 into a 3 x 1 image, then junk that is never read.
    std::string file = tga_header(header(3, 1)) + tga_run_packet(v24(1, 2, 3), 128) + std::string(40, '\xFF');
    std::string err;
    SDL_Surface* image = load_bytes(file, &err);
    // Three pixels are taken from the run and the other 125 dropped. 128 is the longest run a
    // packet can hold, as its count is seven bits plus one.
    expect_pixels(image, 3, 1, std::vector<uint32_t>(3, rgba(1, 2, 3, 255)));
    // Surplus data is not an error, so nothing may be printed.
    EXPECT_EQ(err, "");
    SDL_FreeSurface(image);
}

TEST(TgaReader, ThirtyTwoBitKeepsAlphaTwentyFourBitIsOpaqueWithoutAlphaMask)
{
    start_headless();
    std::string err;
    SDL_Surface* with_alpha =
        load_bytes(tga_header(header(3, 1, 32, 0x28)) +
                       tga_raw_packet({v32(1, 2, 3, 0), v32(4, 5, 6, 128), v32(7, 8, 9, 255)}),
                   &err);
    // The first pixel is fully transparent but must keep its colour 1, 2, 3; alpha is stored, not
    // applied.
    expect_pixels(with_alpha, 3, 1, {rgba(1, 2, 3, 0), rgba(4, 5, 6, 128), rgba(7, 8, 9, 255)});
    // expect_pixels cannot stop this test on a null surface, and the lines below read through the
    // pointer.
    ASSERT_NE(with_alpha, nullptr);
    EXPECT_EQ(with_alpha->format->Rmask, 0x000000FFu);
    EXPECT_EQ(with_alpha->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(with_alpha->format->Bmask, 0x00FF0000u);
    EXPECT_EQ(with_alpha->format->Amask, 0xFF000000u);
    // The surface must be in system memory, not video memory.
    EXPECT_EQ(with_alpha->flags & SDL_HWSURFACE, 0u);
    SDL_FreeSurface(with_alpha);

    SDL_Surface* opaque =
        load_bytes(tga_header(header(2, 1, 24, 0x20)) + tga_raw_packet({v24(1, 2, 3), v24(4, 5, 6)}), &err);
    expect_pixels(opaque, 2, 1, {rgba(1, 2, 3, 255), rgba(4, 5, 6, 255)});
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->format->Rmask, 0x000000FFu);
    // No alpha mask, although the fourth byte still reads 255 above: SDL then treats the surface
    // as having no per-pixel alpha.
    EXPECT_EQ(opaque->format->Amask, 0u);
    SDL_FreeSurface(opaque);
}

TEST(TgaReader, ImageIdIsSkipped)
{
    start_headless();
    // ID bytes that would decode as a raw packet if they were read.
    TgaHeader h = header(1, 1);
    // A raw packet with one 24-bit value is 1 + 3 = 4 bytes, exactly the ID's length. If the ID
    // were decoded, (9, 9, 9) would fill the single pixel and the real packet would never be
    // reached.
    h.id_length = 4;
    std::string err;
    SDL_Surface* image =
        load_bytes(tga_header(h) + tga_raw_packet({v24(9, 9, 9)}) + tga_run_packet(v24(1, 2, 3), 1), &err);
    expect_pixels(image, 1, 1, {rgba(1, 2, 3, 255)});
    SDL_FreeSurface(image);
}

TEST(TgaReader, EmptyImagesReadNoPacket)
{
    start_headless();
    // Zero in both dimensions, in width alone and in height alone; the nonzero one must survive in
    // the surface.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{7, 0}}) {
        std::string err;
        // No pixel data at all: a reader that tried a packet would refuse.
        SDL_Surface* image = load_bytes(tga_header(header(w, h)), &err);
        ASSERT_NE(image, nullptr) << w << "x" << h << ": " << err;
        EXPECT_EQ(image->w, w);
        EXPECT_EQ(image->h, h);
        EXPECT_EQ(err, "");
        SDL_FreeSurface(image);
    }
}

// Once one whole value has been read, a short file is no longer refused: the last whole value
// fills the rest of the image. Only a file that ends before its first pixel is turned away.
TEST(TgaReader, AFileThatEndsLaterRepeatsTheLastValue)
{
    start_headless();
    const uint32_t a = rgba(10, 0, 0, 255), b = rgba(20, 0, 0, 255);
    std::string err;
    // A raw packet of 4 with only two values present, top-left 3 x 2.
    std::string values = v24(10, 0, 0) + v24(20, 0, 0);
    // The packet byte '\x03' has its top bit clear, so it is raw, and promises 3 + 1 = 4 values.
    SDL_Surface* image = load_bytes(tga_header(header(3, 2, 24, 0x20)) + '\x03' + values, &err);
    // a and b are read; b then fills the two values the packet lacks and the two pixels after it.
    expect_pixels(image, 3, 2, {a, b, b, b, b, b});
    EXPECT_EQ(err, "");
    SDL_FreeSurface(image);

    // A run that ends the file; the next packet byte is missing.
    image = load_bytes(tga_header(header(3, 2, 24, 0x20)) + tga_run_packet(v24(10, 0, 0), 2), &err);
    // The run covers two pixels, and its value carries on through the remaining four.
    expect_pixels(image, 3, 2, std::vector<uint32_t>(6, a));
    SDL_FreeSurface(image);

    // The last value cut short: the last whole value carries on.
    image = load_bytes(
        tga_header(header(2, 1, 32, 0x20)) + '\x01' + v32(1, 2, 3, 4) + v32(5, 6, 7, 8).substr(0, 3), &err);
    // The second value lacks one byte and is dropped whole; none of its other bytes may reach the
    // pixel.
    expect_pixels(image, 2, 1, {rgba(1, 2, 3, 4), rgba(1, 2, 3, 4)});
    SDL_FreeSurface(image);
}

TEST(TgaReader, ASurfaceSdlCannotMakeIsRefusedWithSdlsText)
{
    start_headless();
    // SDL makes no surface 65535 pixels wide; the reader says so before it
    // looks for pixel data (there is none).
    std::string err;
    SDL_Surface* image = load_bytes(tga_header(header(65535, 1)), &err);
    EXPECT_EQ(image, nullptr);
    // SDL keeps its error text until another call replaces it, so it can still be read after the
    // reader returns, as long as nothing in between sets a new one.
    EXPECT_EQ(err, std::string("LoadTargaImage: failed to create image surface: ") + SDL_GetError() + "\n");
    // With an empty SDL text, the comparison above would pass without showing that a reason was
    // given.
    EXPECT_GT(std::string(SDL_GetError()).size(), 0u);
    SDL_FreeSurface(image);
}
