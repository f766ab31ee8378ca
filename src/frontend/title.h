// title.h -- the title sequence: loading, intro pictures, the start prompt
#pragma once

// What the title sequence ends with.
enum TitleResult : int {
    TITLE_TO_MENU = 0,  // on to the main menu
    TITLE_QUIT = 1,     // the player quits (Escape held)
};

// Loads the run-long resources (fonts, sprites, sounds, high-score table),
// shows the intro pictures and waits for the player. Returns TITLE_TO_MENU
// or TITLE_QUIT. Called once by run_program.
int title_sequence();
