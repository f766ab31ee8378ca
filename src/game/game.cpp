// game.cpp -- one whole game: levels, the frame loop, the pictures around it
#include "game/game.h"
#include "frontend/entry.h"
#include "frontend/menu.h"
#include "game/aliens.h"
#include "game/bullets.h"
#include "game/collide.h"
#include "game/craft.h"
#include "game/items.h"
#include "game/world.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/random.h"

#include <cstdio>

namespace {

constexpr int RUN_ON = -1;  // run state while the level goes on
constexpr int RUN_END = 1;  // the game ends after the current frame

constexpr int START_LIVES = 3;
constexpr uint32_t PICTURE_HOLD_MS = 1000;  // after each level or game-over fade

// The score line's texts: the score's and the lives' left edges and their
// top, in screen pixels.
constexpr int SCORE_X = 69;
constexpr int LIVES_X = 245;
constexpr int SCORE_LINE_Y = 5;

// The score line, kept drawn between frames (its texts seldom change).
TextLine score_text{};
TextLine lives_text{};

// What one call of run_game keeps between frames.
struct GameRun {
    GamePictures pictures;
    SDL_Event record;  // the last polled event; a joystick press stays on
    int thrust;        // thrust flag of the last input step
    int state;         // RUN_ON or RUN_END
};

// ---- level start ------------------------------------------------------

// Every level replays identically from its seed: the layout, the seed and
// the wave come in this order.
void start_level(GameRun& run)
{
    run.state = RUN_ON;
    game.level_complete = 0;
    layout_power_items();
    seed_random(LEVEL_SEED);
    reset_craft();
}

// ---- pause --------------------------------------------------------------

bool pause_wanted(const uint8_t* keys, const SDL_Event& record)
{
    return keys[SDLK_ESCAPE] || button_pressed(record, BUTTON_START);
}

// The pause menu over a copy of the screen as it is now; returns its choice
// (MENU_RESUME or MENU_QUIT). Without a copy it is drawn over the star field.
int pause_menu(const GamePictures& pictures)
{
    SDL_Surface* snapshot = SDL_DisplayFormat(screen);
    if (!snapshot) {
        std::fprintf(stderr, "Error: %s\n", SDL_GetError());
        return run_menu(MENU_PAUSE, pictures.background);
    }
    blit_region(screen, snapshot, 0, 0, 0, 0, screen->w, screen->h);
    const int choice = run_menu(MENU_PAUSE, snapshot);
    SDL_FreeSurface(snapshot);
    return choice;
}

// ---- one frame ----------------------------------------------------------

void play_frame(GameRun& run)
{
    const uint32_t frame_start = get_ticks();

    poll_into_record(run.record);
    const uint8_t* keys = key_state();

    bool input = true;
    if (pause_wanted(keys, run.record) && pause_menu(run.pictures) == MENU_QUIT) {
        // Quit: this frame still runs to its end, without its input step.
        run.state = RUN_END;
        input = false;
    }

    // Nothing moves while the craft explodes; the thrust flag then keeps
    // the value of the last input step.
    if (input && game.player.exploding == 0)
        run.thrust = steer_craft(keys, run.record);
    game_frame_update(run.thrust);

    game_frame_draw(run.pictures);
    flip_screen(screen);

    if (game.lives <= 0)
        run.state = RUN_END;
    pace_frame(frame_start, GAME_FRAME_MS);
}

// ---- level end ----------------------------------------------------------

void show_picture(SDL_Surface* picture) { fade(screen, picture, FADE_SECONDS, FADE_IN); }

}  // namespace

// ---- load and unload --------------------------------------------------

GamePictures load_game_pictures()
{
    GamePictures p;
    p.hud = load_image("data/gfx/game.png", Conversion::Overlay);
    p.background = load_image("data/gfx/starfld1.bmp", Conversion::Opaque);
    p.level_complete = load_image("data/gfx/levelcomplete.png", Conversion::Opaque);
    p.game_over = load_image("data/gfx/gameover.png", Conversion::Alpha);
    return p;
}

void free_game_pictures(GamePictures& p)
{
    for (SDL_Surface** picture : {&p.hud, &p.background, &p.level_complete, &p.game_over}) {
        free_image(*picture);
        *picture = nullptr;
    }
    free_text_line(score_text);
    free_text_line(lives_text);
}

// ---- the frame's steps --------------------------------------------------

void game_frame_update(int thrust)
{
    if (game.player.exploding == 0) {
        move_craft();
        move_bullets();
        update_aliens();
    }
    thrust_sound(thrust);
    check_collisions();
}

void game_frame_draw(const GamePictures& pictures)
{
    blit_whole(pictures.background, 0, 0);
    draw_power_items();
    draw_bullets();
    draw_aliens();
    // Also advances the craft's explosion, and may reset the craft.
    draw_craft(game.player.x, game.player.y, game.player.heading);
    blit_whole(pictures.hud, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "Score %i", static_cast<int>(game.score));
    draw_text_line(score_text, SCORE_X, SCORE_LINE_Y, text, TEXT_WHITE);
    std::snprintf(text, sizeof text, "Lives %i", static_cast<int>(game.lives));
    draw_text_line(lives_text, LIVES_X, SCORE_LINE_Y, text, TEXT_WHITE);
}

int run_game()
{
    clear_screen(BLACK);
    GameRun run{};
    run.pictures = load_game_pictures();
    run.record.type = SDL_NOEVENT;
    poll_into_record(run.record);

    game.lives = START_LIVES;
    game.level = 1;
    game.score = 0;
    run.thrust = 0;

    for (;;) {
        start_level(run);
        // The frame loop ends when the last item is taken, the lives are
        // gone, or Quit was chosen in the pause menu.
        while (game.level_complete == 0) {
            play_frame(run);
            if (run.state != RUN_ON)
                break;
        }

        if (game.lives <= 0) {
            show_picture(run.pictures.game_over);
            delay_ms(PICTURE_HOLD_MS);
            break;
        }
        if (game.items_left == 0) {
            show_picture(run.pictures.level_complete);
            game.level += 1;
            delay_ms(PICTURE_HOLD_MS);
        }
        if (run.state != RUN_ON)
            break;
    }

    free_game_pictures(run.pictures);
    check_high_score(game.score);
    return 0;
}
