// make_icon.cpp -- draws a desktop icon PNG from the scalable icon.
//
// Usage: make_icon INPUT.svg OUTPUT.png [SIZE]   (SIZE in pixels, default 48)
//
// Run by the build for the 48 x 48 icon; the drawing is svg_icon.cpp's.
#include <cstdio>
#include <cstdlib>

#include "svg_icon.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_icon INPUT.svg OUTPUT.png [SIZE]\n");
        return 1;
    }
    const int size = argc == 4 ? std::atoi(argv[3]) : 48;
    svg_icon_write_png(argv[2], svg_icon_rgba(argv[1], size), size);
    return 0;
}
