// hold_desktop.cpp -- keeps Wine's desktop up while the Windows tests run (tests/windows/run.sh)
//
// Wine's desktop (its explorer.exe) is started by the first program of a
// prefix that needs a window, and that program then waits 10 s at most for
// it. On a busy machine the desktop can take longer to come up, and the
// window is refused: SDL_Init fails with "Unable to create Helper Window:
// Invalid window handle" (the hidden window its joystick part makes). The
// desktop also closes a second after the last program with a window is
// gone, so each test program started after such a gap starts it again.
//
// This program makes a message-only window, as SDL's helper is, on a new
// thread each try (a thread keeps the desktop it first saw) until one is
// made or TRY_FOR_MS have passed; then prints "desktop ready" and keeps the
// window, and so the desktop, until it is ended (run.sh ends the prefix's
// wineserver). Status 1, with Windows' reason, when no window could be made.
#include <windows.h>

#include <cstdio>

namespace {

// Long enough for a desktop that starts on a loaded two-core machine.
constexpr DWORD TRY_FOR_MS = 180000;
constexpr DWORD TRY_EVERY_MS = 250;

HANDLE made = nullptr;  // set once a window is made
DWORD last_error = 0;

// One try: a message-only window, kept for good when made.
DWORD WINAPI try_window(void*)
{
    HWND window = CreateWindowExW(0, L"Message", L"brax test desktop", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        last_error = GetLastError();
        return 1;
    }
    SetEvent(made);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

}  // namespace

int main()
{
    made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < TRY_FOR_MS) {
        HANDLE thread = CreateThread(nullptr, 0, try_window, nullptr, 0, nullptr);
        if (!thread)
            break;
        // The thread ends at once when its window is refused.
        HANDLE both[] = {made, thread};
        const DWORD which = WaitForMultipleObjects(2, both, FALSE, INFINITE);
        CloseHandle(thread);
        if (which == WAIT_OBJECT_0) {
            std::printf("desktop ready\n");
            std::fflush(stdout);
            Sleep(INFINITE);
        }
        Sleep(TRY_EVERY_MS);
    }
    std::fprintf(stderr, "hold_desktop: no window after %lu ms (error %lu)\n",
                 static_cast<unsigned long>(GetTickCount() - start), static_cast<unsigned long>(last_error));
    return 1;
}
