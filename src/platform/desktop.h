// desktop.h -- the desktop window's size and full screen, around SDL_SetVideoMode
//
// sys_set_video_mode (sys_sdl.cpp) calls the two around the mode it sets.
// On a desktop (sys_desktop.cpp: Linux and Windows, where SDL 1.2 is
// sdl12-compat on SDL2) they size the window to the screen; on the
// handheld and in a web browser (sys_fixedscreen.cpp) the picture's size is
// the device's or the page's, and they do nothing.
#pragma once

// After SDL_Init, before the mode of width x height is set: chooses the
// window's scale, the largest whole number whose window, frame included,
// fits the display's usable area (window_scale, fit.h), and hands it to
// sdl12-compat as SDL12COMPAT_WINDOW_SCALING, unless the player has set
// that. The frame is not known before the window is open, so an estimate
// stands in for it here.
void desktop_before_mode(int width, int height);

// Once the window is open: measures the frame the window manager put
// around it and, where the scale chosen before does not fit with it (or
// one more would), sizes the window again and puts it inside the usable
// area. Also makes full screen scale by whole steps where the screen
// allows (fit_picture, fit.h).
void desktop_after_mode(int width, int height);
