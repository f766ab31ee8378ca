/* fit.h -- how the game's picture is laid on a screen of any size
 *
 * One rule for every screen the picture is shown on: a handheld's panel,
 * a desktop's full screen. The picture keeps its shape, is centred, and
 * black fills the rest; nothing is cut off.
 *
 * - Whole steps: the largest whole-number scale that fits, every game
 *   pixel an N x N block, when it fills at least 80 % of the height the
 *   screen allows at the picture's shape (640 x 480: 2; 1920 x 1080: 4,
 *   89 %; 720 x 720: 2, 89 %).
 * - Sharp fill, where whole steps would leave the picture too small
 *   (480 x 320: 1 would fill 75 %), or where the screen is smaller than
 *   the picture: first scaled up by the next whole number with the
 *   nearest pixel, then smoothly down to fill. Each game pixel is then an
 *   even block with at most one blended row or column at its edge.
 *
 * A desktop window is sized by the same whole steps (window_scale below).
 *
 * Plain C, because the sdl12-compat build of the bundled targets
 * (handheld, Windows) includes it where it shows the picture, and the
 * game's own code and tests include it too: one copy of the rule.
 */
#ifndef BRAX_PLATFORM_FIT_H
#define BRAX_PLATFORM_FIT_H

/* The least share of the screen's allowed height, in fifths, that whole
 * steps must fill: 4 of 5, 80 %. */
#define FIT_WHOLE_FIFTHS 4

typedef struct PictureFit {
    int x, y;   /* the picture's top-left corner on the screen, in screen pixels */
    int w, h;   /* the picture's size on the screen, in screen pixels */
    int steps;  /* the whole-number scale it is first scaled by, nearest pixel */
    int smooth; /* 1: then smoothly from steps x the picture to w x h; 0: steps x is w x h */
} PictureFit;

/* Where a picture of pic_w x pic_h lands on a screen of screen_w x
 * screen_h, all in pixels. A picture or screen with no area gets an empty
 * rectangle (w = h = 0) at the corner. */
static inline PictureFit fit_picture(int pic_w, int pic_h, int screen_w, int screen_h)
{
    PictureFit fit = {0, 0, 0, 0, 1, 0};
    int filled_w, filled_h, whole;
    if (pic_w <= 0 || pic_h <= 0 || screen_w <= 0 || screen_h <= 0)
        return fit;
    /* The largest size of the picture's shape that fits: the screen's
     * width or its height, whichever is the tighter. */
    if ((long long)screen_w * pic_h <= (long long)screen_h * pic_w) {
        filled_w = screen_w;
        filled_h = (int)((long long)screen_w * pic_h / pic_w);
    } else {
        filled_h = screen_h;
        filled_w = (int)((long long)screen_h * pic_w / pic_h);
    }
    whole = screen_w / pic_w < screen_h / pic_h ? screen_w / pic_w : screen_h / pic_h;
    if (whole >= 1 && 5LL * whole * pic_h >= (long long)FIT_WHOLE_FIFTHS * filled_h) {
        fit.steps = whole;
        fit.w = whole * pic_w;
        fit.h = whole * pic_h;
    } else {
        /* Up past the filled size by whole steps, then down to it. */
        fit.steps = whole + 1;
        fit.smooth = 1;
        fit.w = filled_w;
        fit.h = filled_h;
    }
    fit.x = (screen_w - fit.w) / 2;
    fit.y = (screen_h - fit.h) / 2;
    return fit;
}

/* fit_picture for a screen that can be scaled by the nearest pixel only
 * (SDL2's software renderer before 2.0.16 has no linear filtering), where
 * a sharp fill's last step would make uneven pixels: whole steps alone,
 * the largest that fit, however little they fill (480 x 320: 1, 75 %).
 * A screen smaller than the picture keeps fit_picture's fill, as no
 * whole step fits there. */
static inline PictureFit fit_picture_whole(int pic_w, int pic_h, int screen_w, int screen_h)
{
    PictureFit fit = fit_picture(pic_w, pic_h, screen_w, screen_h);
    if (fit.smooth && fit.steps > 1) {
        /* fit_picture's sharp fill starts one step above the whole ones */
        fit.steps -= 1;
        fit.smooth = 0;
        fit.w = fit.steps * pic_w;
        fit.h = fit.steps * pic_h;
        fit.x = (screen_w - fit.w) / 2;
        fit.y = (screen_h - fit.h) / 2;
    }
    return fit;
}

/* The scale a desktop window of a pic_w x pic_h picture opens at: the
 * largest whole number N such that the window, N x the picture plus the
 * frame the window manager draws around it (frame_w: its left and right
 * together; frame_h: its title bar, top and bottom together), fits the
 * display's usable area of area_w x area_h (the screen less its panels
 * and taskbar), all in pixels; never less than 1, on a screen too small
 * for even that. No room is kept beyond the frame, on large screens
 * either: the game is the one thing its player looks at, as in the
 * browser page, which scales the same way; a player who wants a smaller
 * window sets SDL12COMPAT_WINDOW_SCALING. */
static inline int window_scale(int pic_w, int pic_h, int area_w, int area_h, int frame_w, int frame_h)
{
    int across, down;
    if (pic_w <= 0 || pic_h <= 0 || area_w - frame_w < pic_w || area_h - frame_h < pic_h)
        return 1;
    across = (area_w - frame_w) / pic_w;
    down = (area_h - frame_h) / pic_h;
    return across < down ? across : down;
}

#endif
