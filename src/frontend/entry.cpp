// entry.cpp -- the high-score check and the initials entry screen
#include "frontend/entry.h"
#include "frontend/hiscore.h"
#include "frontend/leaderboard.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/controls.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int TITLE_Y = 5;

// The characters a letter steps through, wrapping at both ends.
constexpr char LETTER_RING[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\ ";
constexpr int RING_SIZE = sizeof LETTER_RING - 1;
static_assert(RING_SIZE == 29, "A to Z, '[', '\\' and a space");

// steps is +1 (Up) or -1 (Down).
char step_letter(char letter, int steps)
{
    const char* at = std::strchr(LETTER_RING, letter);
    int index = at && letter != '\0' ? static_cast<int>(at - LETTER_RING) : 0;
    return LETTER_RING[(index + steps + RING_SIZE) % RING_SIZE];
}

struct Initials {
    std::array<char, 3> letters{{'A', 'A', 'A'}};
    int cursor = 0;
    bool done = false;
};

// Acts on one press; other events are ignored, the quit request included.
void handle_press(Initials& entry, const SDL_Event& event)
{
    if (button_pressed(event, BUTTON_START) || key_pressed(event, SDLK_SPACE)) {
        entry.done = true;
    } else if (button_pressed(event, BUTTON_R) || key_pressed(event, SDLK_RIGHT)) {
        if (++entry.cursor == 3) {
            entry.cursor = 2;
            entry.done = true;
        }
    } else if (button_pressed(event, BUTTON_L) || key_pressed(event, SDLK_LEFT)) {
        if (entry.cursor > 0)
            entry.cursor--;
    } else if (button_pressed(event, BUTTON_UP) || key_pressed(event, SDLK_UP)) {
        entry.letters[entry.cursor] = step_letter(entry.letters[entry.cursor], +1);
    } else if (button_pressed(event, BUTTON_DOWN) || key_pressed(event, SDLK_DOWN)) {
        entry.letters[entry.cursor] = step_letter(entry.letters[entry.cursor], -1);
    }
}

// The row moves to row + 1 and every row below it one further; the old
// last row is lost.
void make_room(int row)
{
    for (int i = HIGH_SCORE_ROWS - 2; i >= row; i--)
        high_scores[i + 1] = high_scores[i];
}

// The three letters centred on line y, the one under the cursor in the
// inverse font (TEXT_HIGHLIGHT).
void draw_letters(const Initials& entry, int y)
{
    const int x0 = (screen->w - text_width("A A A")) / 2;
    const int xs[3] = {x0 - text_width("A "), x0, x0 + text_width(" A")};
    for (int i = 0; i < 3; i++) {
        char text[2];
        std::snprintf(text, sizeof text, "%c", entry.letters[i]);
        int shade = i == entry.cursor ? TEXT_HIGHLIGHT : TEXT_WHITE;
        draw_text(xs[i], y, text, shade, shade, shade);
    }
}

}  // namespace

void check_high_score(int score)
{
    for (int row = 0; row < HIGH_SCORE_ROWS; row++) {
        if (high_scores[row].score < score) {
            enter_high_score(score, row);
            show_leaderboard(screen, high_scores, LEADERBOARD_WAIT);
            return;
        }
    }
}

void enter_high_score(int score, int row)
{
    if (row < 0 || row >= HIGH_SCORE_ROWS)
        return;
    SDL_Surface* background = load_image("data/gfx/starfld1.bmp", Conversion::Alpha);
    const int letters_y = (screen->h - line_height()) / 2;
    Initials entry;
    make_room(row);

    clear_screen(BLACK);
    flip_screen(screen);
    clear_screen(BLACK);

    // One pass per frame; every press queued since the last pass counts.
    while (!entry.done) {
        blit_region(background, screen, 0, 0, 0, 0, background->w, background->h);
        const char* title = "Enter Highscore";
        draw_text((screen->w - text_width(title)) / 2, TITLE_Y, title, TEXT_WHITE, TEXT_WHITE, TEXT_WHITE);
        SDL_Event event;
        while (poll_event(&event))
            handle_press(entry, event);
        draw_letters(entry, letters_y);
        flip_screen(screen);
    }

    HighScoreEntry& earned = high_scores[row];
    std::snprintf(earned.name, sizeof earned.name, "%c%c%c", entry.letters[0], entry.letters[1],
                  entry.letters[2]);
    earned.score = score;
    // A failed save keeps the row in memory for the rest of the run.
    write_high_scores(high_scores);
    SDL_FreeSurface(background);
}
