// items.cpp -- the power items: the grid of a level, drawing, collecting
#include "game/items.h"
#include "game/world.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "platform/sound.h"

namespace {

// The grid's cells: GRID_CELLS across and down the screen less its
// margins, in pixels (the score line's band at the top).
constexpr int GRID_CELLS = 5;
constexpr int GRID_MARGIN_X = 10;
constexpr int GRID_MARGIN_Y = 25;

}  // namespace

void layout_power_items()
{
    // A grid from the screen size. The row breaks after every index that is
    // a multiple of 5 (not 0), so the first row holds six items; on the
    // 320-pixel screen the sixth lands at x = 341, beyond the right edge,
    // and the 25 items on screen are exactly the count to collect.
    const int column_step = (screen->w - GRID_MARGIN_X) / GRID_CELLS;
    const int row_step = (screen->h - GRID_MARGIN_Y) / GRID_CELLS;
    const int x0 = column_step / 2;
    int x = x0;
    int y = row_step / 4 + row_step / 2;
    for (int i = 0; i < POWER_ITEM_SLOTS; i++) {
        Entity& item = game.power_items[i];
        item.x = x;
        item.y = y;
        item.dx = 0;
        item.dy = 0;
        item.active = 1;
        x += column_step;
        if (i > 0 && i % GRID_CELLS == 0) {
            y += row_step;
            x = x0;
        }
    }
    game.items_left = ITEMS_PER_LEVEL;
}

void draw_power_items()
{
    for (const Entity& item : game.power_items)
        if (item.active == 1)
            blit_whole(power_image, item.x, item.y);
}

void collect_power_item(int index)
{
    if (index < 0 || index >= POWER_ITEM_SLOTS)
        return;
    game.power_items[index].active = 0;
    play_sound(SOUND_COLLECT, CHANNEL_COLLECT);
    game.score += ITEM_SCORE;
    game.items_left -= 1;
    if (game.items_left == 0)
        game.level_complete = 1;
}
