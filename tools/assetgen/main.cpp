// main.cpp -- brax-assetgen: draws and synthesises every file the game
// loads from data/.
//
//   brax-assetgen OUTDIR [TITLE_PNG]
//
// writes OUTDIR/gfx, OUTDIR/sfx and OUTDIR/music, and with TITLE_PNG also a
// PNG copy of the title picture (for the documentation). The window icon
// gfx/icon.png is drawn from packaging/brax.svg, the desktop icon, whose
// path is built in (BRAX_ICON_SVG). The output is the
// same byte for byte on every run; `make assets` regenerates data/.
#include <cstdio>
#include <string>

#include "assets.h"
#include "font.h"
#include "svg_icon.h"

namespace {

// 32 x 32: the size SDL 1.2 programs traditionally give their window icon;
// the desktop scales it.
constexpr int WINDOW_ICON_SIZE = 32;

bool write_window_icon(const std::string& gfx) {
    svg_icon_write_png(gfx + "/icon.png", svg_icon_rgba(BRAX_ICON_SVG, WINDOW_ICON_SIZE), WINDOW_ICON_SIZE);
    return true;  // svg_icon ends the process on failure
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [TITLE_PNG]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string title_png = argc == 3 ? argv[2] : "";
    const std::string gfx = out + "/gfx", sfx = out + "/sfx", music = out + "/music";
    if (!ag::make_dirs(gfx) || !ag::make_dirs(sfx) || !ag::make_dirs(music)) return 1;

    struct Step {
        const char* what;
        bool ok;
    };
    const Step steps[] = {
        {"sprites", ag::write_sprites(gfx)},
        {"font sheets", ag::write_font_sheets(gfx)},
        {"screens", ag::write_screens(gfx, title_png)},
        {"sounds", ag::write_sounds(sfx)},
        {"music", ag::write_music(music)},
        {"window icon", write_window_icon(gfx)},
    };
    bool ok = true;
    for (const Step& s : steps) {
        if (!s.ok) {
            std::fprintf(stderr, "brax-assetgen: writing the %s failed\n", s.what);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
