// program.h -- the program at the top: start-up, the top-level flow and shutdown
//
// Above the layers: calls platform, gfx, frontend and game. main (main.cpp)
// prepares the files and the pad, then calls run_program.
#pragma once

// The whole program: brings SDL up, sets the display, runs the title
// sequence once, then the main menu and a game until the player quits.
// Returns main's status (0); the failures end the process themselves with
// status 1 (SDL does not start) or 2 (the display mode is refused).
int run_program();

// Runs at exit (run_program registers it, after the exit's watchdog of
// ending.h): frees the run-long resources, shuts SDL down and hands over to
// the handheld's launcher. Runs its work once however often it is called.
void exit_handler();

// Frees the fonts, the sprite images and the sounds. Called by the exit
// handler; safe when nothing was loaded.
void release_resources();
