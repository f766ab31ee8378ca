// sys_onexit.cpp -- sys_at_exit, for every backend (linked with each)
//
// atexit does not tell a handler the status exit was given; glibc's
// on_exit does. The browser's C library (musl) has no on_exit: there the
// handler is given 0, which costs nothing, since the page learns the real
// status from the runtime and no watchdog runs without signals. Windows'
// C library has neither: there the Windows build links with
// -Wl,--wrap=exit (CMakeLists.txt), so that every call of exit, the C
// runtime's after main returns too, passes through __wrap_exit below,
// which notes the status for the atexit handler.
#include "platform/sys.h"

#include <cstdlib>

namespace {

void (*exit_hook)(int) = nullptr;

#ifdef __GLIBC__
void run_exit_hook(int status, void*) { exit_hook(status); }
#elif defined(_WIN32)
int status_given = 0;

void run_exit_hook_without_status() { exit_hook(status_given); }
#else
void run_exit_hook_without_status() { exit_hook(0); }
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

#ifdef _WIN32
extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
    status_given = status;
    __real_exit(status);
}
#endif
