// menu.cpp -- the two-item menus and the main menu's attract cycle
#include "frontend/menu.h"
#include "frontend/hiscore.h"
#include "frontend/leaderboard.h"
#include "gfx/fade.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/sound.h"

#include <SDL/SDL_image.h>
#include <array>
#include <cstdio>

namespace {

constexpr uint32_t MENU_FRAME_MS = 40;
constexpr uint32_t ATTRACT_INTERVAL_MS = 8000;
constexpr int FIRST_ITEM_Y = 150;

// The two items, by their place from the top; an item's number is also
// the MenuResult of choosing it.
constexpr int FIRST_ITEM = 0;
constexpr int SECOND_ITEM = 1;
constexpr int NO_CHOICE = -1;  // no item chosen yet

// The attract cycle's pages, in the order they follow each other.
enum AttractPhase : int { PHASE_MENU = 0, PHASE_LEADERBOARD = 1, PHASE_CREDITS = 2 };

// Item pictures of a mode, in load order: item 0 unselected, item 0
// selected, item 1 unselected, item 1 selected.
using ItemFiles = std::array<const char*, 4>;
constexpr std::array<ItemFiles, 3> ITEM_FILES = {{
    {"data/gfx/men_play_nosel.png", "data/gfx/men_play_sel.png", "data/gfx/men_quit_nosel.png",
     "data/gfx/men_quit_sel.png"},
    {"data/gfx/men_resume_nosel.png", "data/gfx/men_resume_sel.png", "data/gfx/men_quit_nosel.png",
     "data/gfx/men_quit_sel.png"},
    {"data/gfx/men_yes_nosel.png", "data/gfx/men_yes_sel.png", "data/gfx/men_no_nosel.png",
     "data/gfx/men_no_sel.png"},
}};

using ItemPictures = std::array<SDL_Surface*, 4>;

SDL_Surface* item_picture(const ItemPictures& items, int item, bool selected)
{
    return items[item * 2 + (selected ? 1 : 0)];
}

// Loads the mode's item pictures as they are. The main menu reports each
// one that is missing; the menu then works with those it has.
ItemPictures load_items(int mode)
{
    ItemPictures items{};
    const ItemFiles& files = ITEM_FILES[mode];
    for (size_t i = 0; i < items.size(); i++) {
        items[i] = IMG_Load(files[i]);
        if (!items[i] && mode == MENU_MAIN)
            std::fprintf(stderr, "Error: %s", SDL_GetError());
    }
    return items;
}

// Draws picture whole at (x, y); returns its height, 0 when it is missing.
int draw_item(SDL_Surface* picture, int y)
{
    if (!picture)
        return 0;
    blit_region(picture, screen, 0, 0, (screen->w - picture->w) / 2, y, picture->w, picture->h);
    return picture->h;
}

// The menu itself: background, selection from the held keys and the
// record, both items, flip. Returns the chosen item or NO_CHOICE.
int menu_frame(SDL_Surface* background, const ItemPictures& items, const SDL_Event& record, int& selection)
{
    if (background)
        blit_region(background, screen, 0, 0, 0, 0, background->w, background->h);

    const uint8_t* keys = key_state();
    int result = NO_CHOICE;
    if (keys[SDLK_UP] || button_pressed(record, BUTTON_UP))
        selection--;
    else if (keys[SDLK_DOWN] || button_pressed(record, BUTTON_DOWN))
        selection++;
    else if (keys[SDLK_SPACE] || button_pressed(record, BUTTON_B))
        result = selection;
    if (selection > SECOND_ITEM)
        selection = FIRST_ITEM;
    if (selection < FIRST_ITEM)
        selection = SECOND_ITEM;

    // Item 1 sits right below item 0 as drawn, so it moves when item 0's
    // two pictures differ in height.
    int h0 = draw_item(item_picture(items, FIRST_ITEM, selection == FIRST_ITEM), FIRST_ITEM_Y);
    draw_item(item_picture(items, SECOND_ITEM, selection == SECOND_ITEM), FIRST_ITEM_Y + h0);
    flip_screen(screen);
    return result;
}

}  // namespace

int run_menu(int mode, SDL_Surface* background)
{
    // Only the three modes have item pictures; any other value is taken
    // as the main menu.
    if (mode < MENU_MAIN || mode > MENU_YES_NO)
        mode = MENU_MAIN;
    const bool main_menu = mode == MENU_MAIN;

    // The attract timer counts from entry, loading and fade-in included.
    uint32_t deadline = get_ticks() + ATTRACT_INTERVAL_MS;
    ItemPictures items = load_items(mode);
    clear_screen(BLACK);
    SDL_Surface* menu_picture = nullptr;
    if (main_menu) {
        menu_picture = IMG_Load("data/gfx/menu.bmp");
        if (menu_picture)
            fade(screen, menu_picture, FADE_SECONDS, FADE_IN);
        background = menu_picture;
    }

    int selection = FIRST_ITEM;
    int phase = PHASE_MENU;
    SDL_Event record{};
    record.type = SDL_NOEVENT;
    int result = NO_CHOICE;
    while (result == NO_CHOICE) {
        uint32_t frame_start = get_ticks();
        poll_into_record(record);
        if (quit_requested(record) || button_pressed(record, BUTTON_SELECT)) {
            result = FIRST_ITEM;
            break;
        }
        // Any press brings the menu back and still acts on it below.
        if (any_press(record)) {
            deadline = get_ticks() + ATTRACT_INTERVAL_MS;
            phase = PHASE_MENU;
        }

        if (main_menu && phase == PHASE_LEADERBOARD) {
            if (menu_picture)
                blit_region(menu_picture, screen, 0, 0, 0, 0, menu_picture->w, menu_picture->h);
            show_leaderboard(screen, high_scores, LEADERBOARD_SHOW);
        } else if (main_menu && phase == PHASE_CREDITS) {
            show_credits(screen);
        } else {
            result = menu_frame(background, items, record, selection);
        }

        // Runs in every mode; only the main menu ever shows the pages.
        if (deadline_due(get_ticks(), deadline)) {
            phase = (phase + 1) % 3;
            deadline = get_ticks() + ATTRACT_INTERVAL_MS;
        }
        pace_frame(frame_start, MENU_FRAME_MS);
    }

    SDL_FreeSurface(menu_picture);
    for (SDL_Surface* picture : items)
        SDL_FreeSurface(picture);
    stop_music();
    return result;
}

void show_credits(SDL_Surface* target)
{
    SDL_Surface* credits = IMG_Load("data/gfx/credits.png");
    if (credits)
        blit_region(credits, target, 0, 0, 0, 0, credits->w, credits->h);
    flip_screen(target);
    SDL_FreeSurface(credits);
}
