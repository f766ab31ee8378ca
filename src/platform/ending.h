// ending.h -- how the process ends: requests to end, crashes, and the exit's watchdog
//
// Chosen at link time with the operating system: ending_posix.cpp
// (signals and alarm) or ending_win.cpp (console events, an unhandled-
// exception filter and a watchdog thread). On Windows the requests and
// crashes map to the statuses of their Linux signals (docs/windows.md,
// "How it ends").
#pragma once

// The handheld's launcher, which replaces the game when it ends, and its
// directory. Absent on a desktop, where the process simply ends with its
// status. The game's backends hand these to hand_over_to_launcher
// (sys_launcher); the scripted one lets a test name another.
constexpr const char* LAUNCHER_DIR = "/usr/gp2x";
constexpr const char* LAUNCHER_PATH = "/usr/gp2x/gp2xmenu";

// How long, in seconds, the exit may take once it has begun before the
// watchdog ends the process itself (watch_exit).
constexpr unsigned EXIT_GRACE_S = 3;

// Makes SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a frontend's exit
// key, Ctrl+C) end the program through exit(-signal), and so through the
// exit handler: statuses 241, 255 and 254. The handler only notes the
// request; end_if_requested acts on it. Called by run_program after
// SDL_Init, so these handlers replace the ones SDL installs there (SDL
// would turn SIGTERM and SIGINT into a quit event, which the screens take
// as "go on" or "Play").
void catch_end_requests();

// A safe point: when a request to end is pending and the exit has not
// begun, calls exit(-signal). Called by the backends' sys_poll_event,
// sys_flip and sys_delay, which every screen, fade and pause reaches
// many times a second; never in the middle of a high-score save, which
// calls none of them, so a save always completes.
void end_if_requested();

// Called first thing when exit runs, with the status exit was given: from
// now on the process ends within EXIT_GRACE_S seconds whatever blocks
// (SDL's shutdown waiting forever on a display that is gone): the watchdog
// hands over to the launcher where there is one, else ends the process
// with status. Requests to end are ignored from here on.
void watch_exit(int status);

// Replaces the process with the launcher sys_launcher names, from its
// directory:
// returns only where there is none (a desktop). Stops the watchdog's clock
// first (the launcher would inherit it) and starts it again if the launch
// fails. Safe inside a signal handler: the watchdog calls it too.
void hand_over_to_launcher();

// Makes a segmentation fault, bus error, arithmetic fault, quit signal or
// broken pipe end the process through exit(-signal) (on Windows the
// access violations, misaligned reads and arithmetic faults, with their
// signal's status), so the exit handler still frees everything and hands
// over to the launcher. Called by run_program right after it registers
// the exit handler.
void catch_fatal_signals();

// The status exit is given for an end by signal sig: its negation as the
// low 8 bits a parent sees (245 for a segmentation fault). Windows keeps
// all 32 bits of exit's status, hence the mask.
constexpr int signal_status(int sig) { return (-sig) & 0xFF; }
