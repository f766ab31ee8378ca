// program.h -- the program at the top: start-up, the top-level flow and shutdown
//
// Above the layers: calls platform, gfx, frontend and game. main (main.cpp)
// prepares the files and the pad, then calls run_program.
#pragma once

// The program's start: brings SDL up (video, audio, joystick), registers
// the exit handler and the handlers of crashes and requests to end, opens
// the pad (joystick 0, kept open for the run), sets the 320 x 240 display
// into `screen` and hides the mouse pointer. A failure ends the process
// with status 1 (SDL does not start) or 2 (the display mode is refused).
// Called by run_program; the SDL backend's tests start as the game does
// through it.
void start_program();

// The whole program: start_program, then the title sequence once, then
// the main menu and a game until the player quits. Returns main's status
// (0).
int run_program();

// Runs at exit (run_program registers it, after the exit's watchdog of
// ending.h): frees the run-long resources, shuts SDL down and hands over to
// the handheld's launcher. Runs its work once however often it is called.
void exit_handler();

// Frees the fonts, the sprite images and the sounds. Called by the exit
// handler; safe when nothing was loaded.
void release_resources();
