// ending.h -- how the process ends: requests to end, and the exit's watchdog
#pragma once
#include <initializer_list>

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
// sys_present and sys_delay, which every screen, fade and pause reaches
// many times a second; never in the middle of a high-score save, which
// calls none of them, so a save always completes.
void end_if_requested();

// Called first thing when exit runs, with the status exit was given: from
// now on the process ends within EXIT_GRACE_S seconds whatever blocks
// (SDL's shutdown waiting forever on a display that is gone): the watchdog
// hands over to the launcher where there is one, else ends the process
// with status. Requests to end are ignored from here on.
void watch_exit(int status);

// Replaces the process with the handheld's launcher, from its directory:
// returns only where there is none (a desktop). Stops the watchdog's clock
// first (the launcher would inherit it) and starts it again if the launch
// fails. Safe inside a signal handler: the watchdog calls it too.
void hand_over_to_launcher();

// Gives each of signals the handler, with the sigaction flags given and no
// other signal blocked while it runs. Used for the fatal signals
// (start.cpp), the requests to end and the watchdog.
void catch_signals(std::initializer_list<int> signals, void (*handler)(int), int flags);
