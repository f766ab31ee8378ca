// sys_win.cpp -- the platform backend's own parts on Windows: the game's folder, its window
//
// The Windows game links this with sys_sdl.cpp and sys_sdlpad.cpp in place
// of sys_disk.cpp. A player starts brax.exe by a double-click or a
// shortcut, whose working directory may be anywhere: the game works in
// the folder brax.exe is in, where data/ and the high-score table are.
#include "platform/sys.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A file the game makes and removes at start, to learn whether it may
// write in its folder.
constexpr const wchar_t* WRITE_PROBE = L"brax-write-check.tmp";

// SDL's hints for the window: square pixels, as make run gives on Linux,
// and per-monitor DPI awareness (as brax.exe's manifest says too), so that
// the window's size is in the screen's own pixels, at any display scaling
// and on any monitor. The window's scale the game chooses
// (sys_desktop.cpp). A value the player has set wins.
struct Hint {
    const char* name;
    const char* value;
};
constexpr Hint WINDOW_HINTS[] = {
    {"SDL12COMPAT_SCALE_METHOD", "nearest"},
    {"SDL_WINDOWS_DPI_AWARENESS", "permonitorv2"},
};

// The folder of the running program, without a trailing backslash.
std::wstring program_folder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return L"";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::string narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Whether the game may make files in the working directory. Under
// Program Files a player may not, unless the game runs as administrator.
bool folder_writable()
{
    HANDLE probe = CreateFileW(WRITE_PROBE, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return true;
}

// Tells the player, in words, that the table cannot be kept: on stderr,
// and in a message box unless SDL has been asked for no display at all
// (its dummy video driver, as in a test), where no one would see it.
void say_folder_is_not_writable(const std::wstring& folder)
{
    const std::wstring text = L"brax cannot write in its folder,\n" + folder +
                              L"\n\nThe game plays, but the high-score table will not be kept.\n"
                              L"Unpack brax into a folder of your own (your Documents or Desktop, say) "
                              L"and start it from there.";
    std::fprintf(stderr, "%s\n", narrow(text).c_str());
    std::fflush(stderr);
    char driver[16] = "";
    GetEnvironmentVariableA("SDL_VIDEODRIVER", driver, sizeof driver);
    if (std::string(driver) != "dummy")
        MessageBoxW(nullptr, text.c_str(), L"brax", MB_OK | MB_ICONWARNING);
}

}  // namespace

void sys_prepare_files(const char*)
{
    const std::wstring folder = program_folder();
    if (!folder.empty() && !SetCurrentDirectoryW(folder.c_str()))
        std::fprintf(stderr, "brax: cannot work in %s\n", narrow(folder).c_str());
    if (!folder_writable())
        say_folder_is_not_writable(folder);
    // SDL2 reads its settings from the process's environment block.
    for (const Hint& hint : WINDOW_HINTS)
        if (GetEnvironmentVariableA(hint.name, nullptr, 0) == 0)
            SetEnvironmentVariableA(hint.name, hint.value);
}

// MoveFileExW's write-through has put the table on the disk already.
void sys_keep_saved_files() {}
