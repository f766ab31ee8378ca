/* Links and runs the installed SDL 1.2 stack the way the game does
   (through the prefix's sdl, SDL_image and SDL_mixer .pc files) and
   exercises one path of each library: sdl12-compat over SDL2 on its
   dummy drivers, the BMP and PNG loaders (libpng, zlib), the mixer with
   Ogg Vorbis compiled in, and SDL_PauseAudio, whose SDL2 call had the
   wrong type in sdl12-compat (a trap in WebAssembly). Built and run by
   tools/thirdparty/CMakeLists.txt as the last step of the recipe; prints
   "linktest: ok" and exits 0, or says what failed and exits 1. */
#include <stdio.h>
#include <stdlib.h>

#include "SDL.h"
#include "SDL_image.h"
#include "SDL_mixer.h"

/* On Windows SDL 1.2's header renames main to SDL_main, for its SDLmain
   library; this is a console program with a main of its own (elsewhere
   main is no macro, and this does nothing). */
#undef main

/* A 2 x 1 RGB PNG: one red pixel, then 0x12 0x34 0x56. */
static const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                    0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
                                    0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x20,
                                    0x64, 0x12, 0x06, 0x00, 0x06, 0xf5, 0x01, 0x9c, 0x05, 0xd7, 0xdb, 0x9c,
                                    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

static int failures = 0;

static void expect(int ok, const char* what)
{
    if (!ok) {
        printf("linktest: FAIL %s (%s)\n", what, SDL_GetError());
        failures++;
    }
}

/* The pixel at x of row 0 as 0xRRGGBB. */
static Uint32 rgb_at(SDL_Surface* s, int x)
{
    Uint8 r, g, b;
    Uint32 pixel = 0;
    Uint8* p = (Uint8*)s->pixels + x * s->format->BytesPerPixel;
    SDL_LockSurface(s);
    switch (s->format->BytesPerPixel) {
    case 4:
        pixel = *(Uint32*)p;
        break;
    case 3:
        pixel =
            SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
        break;
    }
    SDL_UnlockSurface(s);
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return (Uint32)r << 16 | (Uint32)g << 8 | b;
}

int main(int argc, char** argv)
{
    SDL_Surface *screen, *bmp, *img;
    SDL_Rect rect = {1, 0, 1, 1};
    const char* bmp_path = argc > 1 ? argv[1] : "linktest.bmp";

    /* No display or sound card where the recipe runs (node, qemu). */
    /* putenv, which Windows' C library has too (it has no setenv); it
       keeps the strings, hence static ones. */
    static char video[] = "SDL_VIDEODRIVER=dummy";
    static char audio[] = "SDL_AUDIODRIVER=dummy";
    putenv(video);
    putenv(audio);

    expect(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0, "SDL_Init");
    screen = SDL_SetVideoMode(320, 240, 32, SDL_SWSURFACE);
    expect(screen != NULL, "SDL_SetVideoMode 320x240x32");
    if (screen) {
        SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0xff, 0, 0));
        SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, 0x12, 0x34, 0x56));
        SDL_Flip(screen);
        expect(SDL_SaveBMP(screen, bmp_path) == 0, "SDL_SaveBMP");
        bmp = IMG_Load(bmp_path);
        expect(bmp && bmp->w == 320 && bmp->h == 240, "IMG_Load BMP 320x240");
        if (bmp) {
            expect(rgb_at(bmp, 0) == 0xff0000 && rgb_at(bmp, 1) == 0x123456, "BMP pixels");
            SDL_FreeSurface(bmp);
        }
    }
    img = IMG_Load_RW(SDL_RWFromConstMem(png, sizeof png), 1);
    expect(img && img->w == 2 && img->h == 1, "IMG_Load_RW PNG 2x1");
    if (img) {
        expect(rgb_at(img, 0) == 0xff0000 && rgb_at(img, 1) == 0x123456, "PNG pixels");
        SDL_FreeSurface(img);
    }
    expect((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0, "Mix_Init OGG");
    /* SDL2 opens no dummy device without threads (the web build):
       only that the call returns is checked. */
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0) {
        Mix_CloseAudio();
    }
    SDL_PauseAudio(1);
    SDL_Delay(1);
    Mix_Quit();
    SDL_Quit();
    if (failures) {
        return 1;
    }
    printf("linktest: ok\n");
    return 0;
}
