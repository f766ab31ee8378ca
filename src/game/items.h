// items.h -- the power items a level is won by
#pragma once

constexpr int ITEMS_PER_LEVEL = 25;  // items_left at a level start
constexpr int ITEM_SCORE = 10;

// Lays out all 26 items afresh as a grid and sets items_left to 25. At
// every level start, before reset_craft.
void layout_power_items();

// Draws every item still on the field.
void draw_power_items();

// The craft touched item index: collect it, score, count down, and flag
// the level complete when the count reaches 0. Called by the collision pass.
void collect_power_item(int index);
