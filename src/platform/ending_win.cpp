// ending_win.cpp -- how the process ends on Windows: console events, crashes, a watchdog thread
//
// Windows has no SIGTERM, SIGHUP or alarm(). Its counterparts end the game
// with the statuses of the Linux signals they stand for:
//   Ctrl+C, Ctrl+Break        SIGINT   254
//   the console closed        SIGHUP   255
//   logoff                    SIGHUP   255
//   shutdown                  SIGTERM  241
//   an access violation       SIGSEGV  245 (also a stack overflow, a page
//                                           that could not be read in)
//   a misaligned access       SIGBUS   249
//   an arithmetic fault       SIGFPE   248
// The console events reach a program with a console only (brax-replay, a
// game started from cmd with its output redirected); the game's window
// gets logoff and shutdown as window messages, which SDL turns into a
// quit event, answered as the window's close is. No launcher exists here.
#include "platform/ending.h"
#include "platform/ending_win.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

// Linux's numbers for the signals Windows' C library does not define.
constexpr int SIGHUP_NUMBER = 1;
constexpr int SIGBUS_NUMBER = 7;
constexpr int SIGTERM_NUMBER = 15;

// Each console event the game answers and the signal it stands for.
struct ConsoleEvent {
    DWORD event;
    int sig;
};
constexpr ConsoleEvent CONSOLE_EVENTS[] = {
    {CTRL_C_EVENT, SIGINT},
    {CTRL_BREAK_EVENT, SIGINT},
    {CTRL_CLOSE_EVENT, SIGHUP_NUMBER},
    {CTRL_LOGOFF_EVENT, SIGHUP_NUMBER},
    {CTRL_SHUTDOWN_EVENT, SIGTERM_NUMBER},
};

// Written by the console's handler thread, read at the safe points and by
// the watchdog.
std::atomic<int> requested_signal{0};  // the first request's signal; 0 for none
std::atomic<bool> exiting{false};      // true once exit has begun
std::atomic<int> exit_status{0};       // the status exit was given

// Runs on a thread of its own that Windows starts for each console event.
// Only notes the request, as the POSIX signal handler does; the main
// thread acts on it at its next safe point. For a closed console, logoff
// and shutdown, Windows ends the process as soon as this returns, so it
// never returns: the main thread's exit ends the process meanwhile (within
// the few seconds Windows waits).
BOOL WINAPI note_console_event(DWORD event)
{
    const int sig = console_event_signal(event);
    if (sig == 0)
        return FALSE;
    int none = 0;
    requested_signal.compare_exchange_strong(none, sig);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    Sleep(INFINITE);
    return TRUE;
}

// The signal a crash stands for; 0 for one Linux would not catch either
// (an illegal instruction), which Windows then ends as it ends any program.
int crash_signal(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return SIGSEGV;
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return SIGBUS_NUMBER;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
        return SIGFPE;
    default:
        return 0;
    }
}

// A crash no one handled: ends the program through exit, and so through
// the exit handler. The filter is removed first, so a second crash while
// the exit runs ends the process at once instead of coming back here.
LONG WINAPI exit_on_crash(EXCEPTION_POINTERS* info)
{
    const int sig = crash_signal(info->ExceptionRecord->ExceptionCode);
    if (sig == 0)
        return EXCEPTION_CONTINUE_SEARCH;
    SetUnhandledExceptionFilter(nullptr);
    std::exit(signal_status(sig));
}

// The exit has taken EXIT_GRACE_S seconds: something in it blocks (SDL's
// shutdown waiting on a device that is gone). Ends the process, which
// stops every thread, the blocked one too.
DWORD WINAPI watchdog(void*)
{
    Sleep(EXIT_GRACE_S * 1000);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_status.load()));
    return 0;
}

}  // namespace

int console_event_signal(unsigned long event)
{
    for (const ConsoleEvent& e : CONSOLE_EVENTS)
        if (e.event == event)
            return e.sig;
    return 0;
}

void catch_fatal_signals() { SetUnhandledExceptionFilter(exit_on_crash); }

void catch_end_requests() { SetConsoleCtrlHandler(note_console_event, TRUE); }

void end_if_requested()
{
    const int sig = requested_signal.load();
    if (sig != 0 && !exiting.load())
        std::exit(signal_status(sig));
}

void watch_exit(int status)
{
    exit_status = status & 0xFF;
    if (exiting.exchange(true))
        return;
    if (HANDLE thread = CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr))
        CloseHandle(thread);
}

// There is no launcher on Windows: the process simply ends with its status.
void hand_over_to_launcher() {}
