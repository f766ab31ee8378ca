// title.cpp -- the title sequence: loading, intro pictures, the start prompt
#include "frontend/title.h"
#include "frontend/hiscore.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/sound.h"

namespace {

constexpr uint32_t INTRO_HOLD_MS = 2000;
constexpr int32_t BLINK_MS = 1000;
constexpr int PROMPT_BELOW_CENTRE = 10;
constexpr int KEEP_WAITING = -1;  // no answer from the player yet

// One pass's answer from the player: KEEP_WAITING, TITLE_TO_MENU or
// TITLE_QUIT. Every queued event is taken; a held Escape wins over
// everything else of the pass.
int read_player()
{
    int result = KEEP_WAITING;
    SDL_Event event;
    while (poll_event(&event)) {
        if (quit_requested(event) || button_pressed(event, BUTTON_START))
            result = TITLE_TO_MENU;
    }
    const uint8_t* keys = key_state();
    if (keys[SDLK_ESCAPE])
        result = TITLE_QUIT;
    else if (keys[SDLK_SPACE])
        result = TITLE_TO_MENU;
    return result;
}

// Placed by the width of "- Start -", so it stands one glyph left of its
// own centre, as the leaderboard's footer does.
void draw_prompt()
{
    int x = (screen->w - text_width("- Start -")) / 2;
    int y = (screen->h - line_height()) / 2 + PROMPT_BELOW_CENTRE;
    draw_text(x, y, "-Start-", TEXT_WHITE, TEXT_WHITE, TEXT_WHITE);
}

// Shows the second picture with the blinking prompt until the player
// answers. The picture keeps the alpha the cross-fade left on it, so each
// pass blends over the one before.
int wait_for_player(SDL_Surface* picture)
{
    int blink = 0;
    bool toggled = false;
    uint32_t last_toggle = 0;
    int result = KEEP_WAITING;
    while (result == KEEP_WAITING) {
        blit_region(picture, screen, 0, 0, 0, 0, picture->w, picture->h);
        result = read_player();
        // The first pass hides the prompt; it then shows and hides for a
        // little over a second each.
        uint32_t now = get_ticks();
        if (!toggled || static_cast<int32_t>(now - last_toggle) > BLINK_MS) {
            toggled = true;
            last_toggle = now;
            blink ^= 1;
        }
        if (blink == 0)
            draw_prompt();
        flip_screen(screen);
    }
    return result;
}

}  // namespace

int title_sequence()
{
    load_fonts();
    load_sprite_images();
    init_sound();
    load_high_scores();
    SDL_Surface* first = load_image("data/gfx/Intro1.bmp", Conversion::Opaque);
    SDL_Surface* second = load_image("data/gfx/Intro2.bmp", Conversion::Opaque);

    // Nothing is read until the waiting loop: presses meanwhile stay queued.
    fade(screen, first, FADE_SECONDS, FADE_IN);
    delay_ms(INTRO_HOLD_MS);
    cross_fade(screen, first, second, FADE_SECONDS);
    play_music("data/music/spar.ogg");

    int result = wait_for_player(second);
    fade(screen, second, FADE_SECONDS, FADE_OUT);

    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return result;
}
