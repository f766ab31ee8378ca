// main.cpp -- brax-assetgen: draws and synthesises every file the game
// loads from data/, and the icons the packages and the web site install.
//
//   brax-assetgen OUTDIR [TITLE_PNG [ICON_DIR]]
//
// writes OUTDIR/gfx, OUTDIR/sfx and OUTDIR/music, with TITLE_PNG also a
// PNG copy of the title picture (for the documentation), and with ICON_DIR
// the committed icons (packaging/icons: brax-48.png, brax-192.png,
// brax-512.png, brax.ico). Every icon, the window's gfx/icon.png among
// them, is drawn from packaging/brax.svg, whose path is built in
// (BRAX_ICON_SVG). The output is the same byte for byte on every run;
// `make assets` regenerates data/, docs/title.png and packaging/icons.
#include <cstdio>
#include <string>

#include "assets.h"
#include "font.h"
#include "icon.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTDIR [TITLE_PNG [ICON_DIR]]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string title_png = argc >= 3 ? argv[2] : "";
    const std::string icon_dir = argc == 4 ? argv[3] : "";
    const std::string gfx = out + "/gfx", sfx = out + "/sfx", music = out + "/music";
    if (!ag::make_dirs(gfx) || !ag::make_dirs(sfx) || !ag::make_dirs(music))
        return 1;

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
        {"icons", ag::write_icons(BRAX_ICON_SVG, gfx, icon_dir)},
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
