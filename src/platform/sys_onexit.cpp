// sys_onexit.cpp -- sys_at_exit, for every backend (linked with each)
//
// atexit does not tell a handler the status exit was given; glibc's
// on_exit does. The browser's C library (musl) has no on_exit: there the
// handler is given 0, which costs nothing, since the page learns the real
// status from the runtime and no watchdog runs without signals.
#include "platform/sys.h"

#include <cstdlib>

namespace {

void (*exit_hook)(int) = nullptr;

#ifdef __GLIBC__
void run_exit_hook(int status, void*)
{
    exit_hook(status);
}
#else
void run_exit_hook_without_status()
{
    exit_hook(0);
}
#endif

}  // namespace

void sys_at_exit(void (*handler)(int status))
{
    exit_hook = handler;
#ifdef __GLIBC__
    on_exit(run_exit_hook, nullptr);
#else
    std::atexit(run_exit_hook_without_status);
#endif
}
