// ending_posix.cpp -- how the process ends on a POSIX system: signals and alarm()
//
// Plain POSIX signals and alarm(), so it builds for every target but
// Windows (ending_win.cpp); where a target has no signals these calls do
// nothing.
#include "platform/ending.h"
#include "platform/sys.h"

#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <unistd.h>

extern char** environ;

namespace {

// The signals that end a program by a fault or a request to dump core.
constexpr std::initializer_list<int> FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGQUIT, SIGPIPE};

// Written by signal handlers, read at the safe points and by the watchdog.
volatile sig_atomic_t requested_signal = 0;  // the first request's signal; 0 for none
volatile sig_atomic_t exiting = 0;           // 1 once exit has begun
volatile sig_atomic_t exit_status = 0;       // the status exit was given

// Only notes the request. Acting here would be unsound: the signal may
// come in the middle of a high-score save (the table half written), or
// inside SDL or malloc, whose locks the exit handler would then wait on.
// The main thread acts on it at its next safe point (end_if_requested),
// within one frame on every screen and at most one pause (the intro's
// 2-second hold) later.
void note_end_request(int sig)
{
    if (requested_signal == 0)
        requested_signal = sig;
}

// The exit has taken EXIT_GRACE_S seconds: something in it blocks (SDL's
// shutdown waiting on a display that is gone, in a loop that never
// returns). Only async-signal-safe calls from here on.
void exit_overdue(int)
{
    hand_over_to_launcher();
    _exit(exit_status);
}

// Gives each of signals the handler, with the sigaction flags given and no
// other signal blocked while it runs.
void catch_signals(std::initializer_list<int> signals, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int s : signals)
        sigaction(s, &action, nullptr);
}

// Ends the program through exit, and so through the exit handler, with the
// negated signal number as its status (245 for a segmentation fault). The
// fatal signals go back to their default action first, and SA_NODEFER
// leaves them unblocked, so a second one while the exit runs ends the
// process at once instead of coming back here.
void exit_on_fatal_signal(int sig)
{
    for (int s : FATAL_SIGNALS)
        std::signal(s, SIG_DFL);
    std::exit(signal_status(sig));
}

}  // namespace

void catch_fatal_signals() { catch_signals(FATAL_SIGNALS, exit_on_fatal_signal, SA_NODEFER); }

void catch_end_requests()
{
    // A read or write the signal cuts short goes on by itself. Even a
    // signal ignored when the game started is caught: a shell starts a
    // background job with SIGINT ignored, and a frontend that starts the
    // game so still ends it with that signal.
    catch_signals({SIGTERM, SIGHUP, SIGINT}, note_end_request, SA_RESTART);
}

void end_if_requested()
{
    if (requested_signal != 0 && !exiting)
        std::exit(signal_status(requested_signal));
}

void watch_exit(int status)
{
    exiting = 1;
    exit_status = status & 0xFF;
    // Not blocked while it runs: a launcher started from inside it must
    // not inherit SIGALRM blocked.
    catch_signals({SIGALRM}, exit_overdue, SA_NODEFER);
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
    alarm(EXIT_GRACE_S);
}

void hand_over_to_launcher()
{
    // A pending alarm survives exec and would kill the launcher.
    const unsigned left = alarm(0);
    const Launcher launcher = sys_launcher();
    if (chdir(launcher.dir) != 0) {
        // No launcher directory: the exec below fails too.
    }
    char* argv[] = {const_cast<char*>(launcher.path), nullptr};
    execve(launcher.path, argv, environ);
    if (left != 0)
        alarm(left);
}
