// ending_win.h -- Windows' console events and the Linux signals they stand for
//
// ending_win.cpp's console handler ends the game with the status of the
// signal an event stands for (signal_status of ending.h); test_windows
// checks the table, since Wine cannot send a console's close, logoff or
// shutdown to a program the tests start.
#pragma once

// The Linux signal number a console event (CTRL_C_EVENT and the others of
// SetConsoleCtrlHandler) stands for: SIGINT for Ctrl+C and Ctrl+Break,
// SIGHUP for a closed console and a logoff, SIGTERM for a shutdown; 0 for
// an event the game leaves to Windows.
int console_event_signal(unsigned long event);
