// leaderboard.cpp -- the high-score table as a page or a waiting screen
#include "frontend/leaderboard.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/controls.h"

#include <cstdio>

namespace {

constexpr int TITLE_Y = 5;
constexpr int FIRST_ROW_Y = 25;

// All of the leaderboard's text is white, that is in the normal font, and
// goes onto the target rather than always onto the screen.
void draw_white(SDL_Surface* target, int x, int y, const char* text)
{
    blit_text(target, normal_font, text, x, y);
}

void draw_centred(SDL_Surface* target, int y, const char* text)
{
    draw_white(target, (target->w - text_width(text)) / 2, y, text);
}

void draw_page(SDL_Surface* target, SDL_Surface* background, const HighScoreTable& table, int mode)
{
    blit_region(background, target, 0, 0, 0, 0, background->w, background->h);
    draw_centred(target, TITLE_Y, "Leaderboard");
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        // A name read from a foreign file may fill its four bytes with no
        // zero byte: never read past them.
        char row[40];
        std::snprintf(row, sizeof row, "%i. %.4s %i", i + 1, table[i].name, static_cast<int>(table[i].score));
        draw_centred(target, FIRST_ROW_Y + i * line_height(), row);
    }
    // Placed by the width of "- Start -", so it stands one glyph left of
    // its own centre, as the title's prompt does.
    if (mode == LEADERBOARD_WAIT) {
        int x = (target->w - text_width("- Start -")) / 2;
        draw_white(target, x, target->h - line_height(), "-Start-");
    }
    flip_screen(target);
}

// Drains the queue; true when it held a quit event, a button-8 press or a
// Space key-down (the keyboard's way out).
bool player_leaves()
{
    bool leave = false;
    SDL_Event event;
    while (poll_event(&event)) {
        if (quit_requested(event) || button_pressed(event, BUTTON_START) || key_pressed(event, SDLK_SPACE))
            leave = true;
    }
    return leave;
}

}  // namespace

int show_leaderboard(SDL_Surface* target, const HighScoreTable& table, int mode)
{
    SDL_Surface* background = load_image("data/gfx/starfld1.bmp", Conversion::Opaque);
    draw_page(target, background, table, mode);
    if (mode == LEADERBOARD_WAIT) {
        while (!player_leaves())
            draw_page(target, background, table, mode);
    }
    SDL_FreeSurface(background);
    return 0;
}
