// title.h -- the title sequence: loading, intro pictures, the start prompt
#pragma once

// Loads the run-long resources (fonts, sprites, sounds, high-score table),
// shows the intro pictures and waits for the player. Returns 0 to go on to
// the main menu, 1 to quit (Escape held). Called once by start-up.
int title_sequence();
