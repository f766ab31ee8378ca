// test_windows_start.cpp -- the Windows game's start (sys_win.cpp): the window's hints it gives SDL
//
// Links sys_win.cpp, the Windows game's own part of its backend, alone:
// no SDL is started and no scripted platform is linked. sys_prepare_files
// works in this program's folder and, under SDL's dummy video driver
// (CTest's), shows no message box.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/sys.h"

namespace {

// The hints sys_prepare_files gives SDL, each with a value a player might
// set that is not the game's own.
const struct {
    const char* name;
    const char* players;
} HINTS[] = {
    {"SDL12COMPAT_SCALE_METHOD", "linear"},
    {"SDL_WINDOWS_DPI_AWARENESS", "system"},
};

// The variable's value; "(unset)" when the process has none.
std::string variable(const char* name)
{
    char value[256];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return "(unset)";
    return n < sizeof value ? std::string(value, n) : "(too long)";
}

}  // namespace

// Each hint set by the player alone: the player's value stays, and the
// other is given the game's own.
TEST(WindowsStart, APlayersOwnWindowHintWinsAndTheOthersAreGiven)
{
    for (const auto& player : HINTS) {
        SCOPED_TRACE(std::string("the player sets ") + player.name);
        for (const auto& hint : HINTS)
            SetEnvironmentVariableA(hint.name, nullptr);
        SetEnvironmentVariableA(player.name, player.players);
        sys_prepare_files("brax-hiscore.dat");
        for (const auto& hint : HINTS) {
            if (&hint == &player)
                EXPECT_EQ(variable(hint.name), hint.players) << "the player's value was replaced";
            else
                EXPECT_NE(variable(hint.name), "(unset)") << hint.name << " was not given";
        }
    }
}
