// gfx_support.cpp -- test fixtures for the graphics toolkit
#include "support/gfx_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::string tga_header(const TgaHeader& h)
{
    // Bytes not set below stay zero: the colour map fields and the image origin.
    std::string bytes(18, '\0');
    bytes[0] = static_cast<char>(h.id_length);
    bytes[1] = static_cast<char>(h.colourmap_type);
    bytes[2] = static_cast<char>(h.image_type);
    // Sizes are stored low byte first: a width of 320 (0x140) becomes 0x40, 0x01.
    bytes[12] = static_cast<char>(h.width & 0xFF);
    bytes[13] = static_cast<char>(h.width >> 8 & 0xFF);
    bytes[14] = static_cast<char>(h.height & 0xFF);
    bytes[15] = static_cast<char>(h.height >> 8 & 0xFF);
    bytes[16] = static_cast<char>(h.depth);
    bytes[17] = static_cast<char>(h.descriptor);
    return bytes;
}

std::string tga_value(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int depth)
{
    std::string v{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    if (depth == 32)
        v += static_cast<char>(a);
    return v;
}

std::string tga_raw_packet(const std::vector<std::string>& values)
{
    // The count is stored less one with the top bit clear, so 1 to 128 values give 0x00 to 0x7F.
    // An empty list would wrap to 0xFF, the head of a run packet.
    std::string p(1, static_cast<char>(values.size() - 1));
    for (const std::string& v : values)
        p += v;
    return p;
}

std::string tga_run_packet(const std::string& value, int count)
{
    // The top bit marks a run: three repeats give 0x82, and 128 give 0xFF.
    return std::string(1, static_cast<char>(0x80 | (count - 1))) + value;
}

// The pixel count is not checked against width x height; a shorter list gives a file that ends
// early.
std::string tga_image_32(int width, int height, const std::vector<uint32_t>& rgba)
{
    TgaHeader h;
    h.width = width;
    h.height = height;
    h.depth = 32;
    h.descriptor = 0x20;
    std::string file = tga_header(h);
    std::vector<std::string> packet;
    for (uint32_t p : rgba) {
        // Red is the low byte of p, so 0xFF0000F8 is stored as 00 00 F8 FF.
        packet.push_back(tga_value(p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF, p >> 24, 32));
        // A packet holds at most 128 pixels, so 300 pixels become packets of 128, 128 and 44,
        // regardless of where rows end.
        if (packet.size() == 128) {
            file += tga_raw_packet(packet);
            packet.clear();
        }
    }
    if (!packet.empty())
        file += tga_raw_packet(packet);
    return file;
}

std::string capture_stderr(const std::function<void()>& body)
{
    // Text buffered before the call goes to the real stderr here and not into the capture.
    std::fflush(stderr);
    char path[] = "/tmp/brax-stderr-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return "<mkstemp failed>";
    int saved = dup(2);
    dup2(fd, 2);
    body();
    // What body left in the buffer must reach the file before fd 2 is switched back.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // fd and the redirected fd 2 share one file offset, which the writes left at the end; reading
    // without the rewind would return nothing.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(fd);
    unlink(path);
    return text;
}
