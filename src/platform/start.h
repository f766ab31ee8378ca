// start.h -- start-up, the top-level flow and shutdown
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

// The launcher that replaces the game when it ends, and its directory.
// Absent on a desktop, where the process simply ends with its status.
constexpr const char* LAUNCHER_DIR = "/usr/gp2x";
constexpr const char* LAUNCHER_PATH = "/usr/gp2x/gp2xmenu";
