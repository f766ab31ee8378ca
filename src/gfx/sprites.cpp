// sprites.cpp -- the game's sprite images, loaded once for the whole run
#include "gfx/sprites.h"
#include "gfx/drawform.h"
#include "gfx/surface.h"

#include <cstdio>

// Loads the seven sprite pictures into shared handles and gives each a drawing form, through which
// blit_region can draw it onto the screen; the forms and pictures are later released together.
SDL_Surface* power_image = nullptr;
SDL_Surface* bullet_image = nullptr;
SDL_Surface* explode_image = nullptr;
SDL_Surface* player_image = nullptr;
std::array<SDL_Surface*, 3> alien_images{};

void load_sprite_images()
{
    free_sprite_forms();
    std::fprintf(stderr, "Load Images Start\n");
    power_image = load_image("data/gfx/power.png", Conversion::Alpha);
    bullet_image = load_image("data/gfx/bullet.png", Conversion::Alpha);
    explode_image = load_image("data/gfx/explode.png", Conversion::Alpha);
    player_image = load_image("data/gfx/player.png", Conversion::Alpha);
    for (int n = 1; n <= 3; n++) {
        char path[64];
        std::snprintf(path, sizeof path, "data/gfx/alien%i.png", n);
        // File names count from 1, the array from 0: alien1.png lands in alien_images[0].
        alien_images[n - 1] = load_image(path, Conversion::Alpha);
    }
    std::fprintf(stderr, "Load Images End\n");
    // Reading sprite->w needs no null check, since load_image ends the process instead of
    // returning null.
    for (SDL_Surface* sprite : {power_image, bullet_image, alien_images[0], alien_images[1], alien_images[2]})
        add_drawing_form(sprite, sprite->w, true);
    add_drawing_form(explode_image, FRAME_SIZE, true);
    add_drawing_form(player_image, FRAME_SIZE, true);
}

void free_sprite_images()
{
    free_sprite_forms();
    // Looping over the handles' addresses lets the globals themselves become null, so a repeated
    // call hands SDL_FreeSurface only nulls, which it ignores.
    for (SDL_Surface** image : {&power_image, &bullet_image, &player_image, &explode_image, &alien_images[0],
                                &alien_images[1], &alien_images[2]}) {
        SDL_FreeSurface(*image);
        *image = nullptr;
    }
}
