// sys_onexit.cpp -- sys_at_exit on the C library of Linux, for the game's
// backend and the scripted one alike (linked with either)
//
// atexit does not tell a handler the status exit was given; glibc's
// on_exit does.
#include "platform/sys.h"

#include <cstdlib>

namespace {

void (*exit_hook)(int) = nullptr;

void run_exit_hook(int status, void*)
{
    exit_hook(status);
}

}  // namespace

void sys_at_exit(void (*handler)(int status))
{
    exit_hook = handler;
    on_exit(run_exit_hook, nullptr);
}
