// replay_script.h -- the replay script: one timed action a line
//
// The grammar (docs/replays.md):
//     # a comment; blank lines are skipped
//     <ms> key down|up|tap <name>       space escape return up down left right a..z
//     <ms> button down|up|tap <0..18>   the handheld's pad, joystick 0
//     <ms> quit                         the window is closed
//     <ms> shot <file.png>              the next frame flipped at or after <ms>
//     <ms> end                          the run stops at <ms>
// <ms> is virtual milliseconds from the start of the run. A tap is a down
// at <ms> and an up 40 ms later: a menu (40 ms frames) sees the key held
// in exactly one frame, the game (20 ms frames) in two. A shorter press
// can fall between two frames of a menu and never be seen held.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class ActionKind { Key, Button, Quit, Shot, End };

struct Action {
    uint32_t at_ms = 0;
    ActionKind kind = ActionKind::End;
    bool down = false;  // Key and Button
    int code = 0;       // Key: the SDLK_ value; Button: its number
    std::string path;   // Shot: the picture file, as written
};

// Milliseconds from a tap's down to its up.
constexpr uint32_t TAP_MS = 40;

// Reads a script file; on a bad line, false with "file:line: why" in error.
bool read_script(const std::string& file, std::vector<Action>& actions, std::string& error);

// Parses one line (no comment, not blank) into one or two actions.
bool parse_line(const std::string& line, std::vector<Action>& actions, std::string& why);

// The line that reads back as this action.
std::string format_action(const Action& action);

// The SDLK_ value of a key name of the grammar, or -1.
int key_code(const std::string& name);
// The grammar's name of an SDLK_ value ("?" for one it has no name for).
std::string key_name(int code);
