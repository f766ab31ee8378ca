// gfx_support.h -- test fixtures for the graphics toolkit: TGA files built
// byte by byte, and stderr captured around a call
#pragma once
#include <SDL/SDL.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The 18-byte TGA header. Defaults: no ID, no colour map, image type 10
// (run-length true-colour), origin bottom-left.
struct TgaHeader {
    int width = 0;
    int height = 0;
    int depth = 24;
    uint8_t descriptor = 0x00;  // origin bits 0x30; 0x20 is top-left
    uint8_t image_type = 10;
    uint8_t colourmap_type = 0;
    uint8_t id_length = 0;
};
std::string tga_header(const TgaHeader& h);

// One pixel value as the file stores it (B, G, R[, A]); the alpha byte is
// written only for depth 32.
std::string tga_value(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int depth);

// Packets: a raw packet of the given file values (1 to 128 of them) and a
// run-length packet repeating one value count times (1 to 128).
std::string tga_raw_packet(const std::vector<std::string>& values);
std::string tga_run_packet(const std::string& value, int count);

// A whole top-left 32-bit file of raw packets holding rgba (one R, G, B, A
// quadruple per pixel, rows top to bottom).
std::string tga_image_32(int width, int height, const std::vector<uint32_t>& rgba);

// Runs body with fd 2 redirected, and returns what it wrote on stderr.
std::string capture_stderr(const std::function<void()>& body);
