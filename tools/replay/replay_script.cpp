// replay_script.cpp -- reading and writing replay scripts
#include "replay_script.h"

#include <SDL/SDL.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Turns script text into timed actions and back again. read_script skips blank lines and comments
// and passes each other line to parse_line, which appends its actions or says why it cannot;
// read_script adds the file and line number and stops at the first bad line. format_action goes
// the other way, one line for each action, in words that parse_line reads. The key table serves
// both directions, so a key added there can be read and written alike.
struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey NAMED_KEYS[] = {
    {"space", SDLK_SPACE}, {"escape", SDLK_ESCAPE}, {"return", SDLK_RETURN}, {"up", SDLK_UP},
    {"down", SDLK_DOWN},   {"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
};

// Buttons count from 0, so the last is 18; parse_line's message spells that number out and has to
// change with this one.
constexpr int PAD_BUTTONS = 19;

bool parse_ms(const std::string& word, uint32_t& ms)
{
    // strtoul alone would accept leading spaces, a sign or trailing letters, so "-5" and "12ms"
    // are turned away here, as is an empty word.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
    // errno catches numbers too big for unsigned long. The limit of 2147483647 leaves the upper
    // half of uint32_t free for delays added to a time later, such as a tap's release.
    if (errno != 0 || v > 0x7fffffffUL)
        return false;
    ms = static_cast<uint32_t>(v);
    return true;
}

// "down", "up" or "tap" of a key or button: one action, or two for a tap.
bool add_press(uint32_t at, ActionKind kind, const std::string& how, int code, std::vector<Action>& actions,
               std::string& why)
{
    Action a;
    a.at_ms = at;
    a.kind = kind;
    a.code = code;
    if (how == "down" || how == "up") {
        a.down = how == "down";
        actions.push_back(a);
        return true;
    }
    if (how == "tap") {
        a.down = true;
        actions.push_back(a);
        // push_back stored a copy, so the same Action can be changed into the release that follows
        // TAP_MS later.
        a.down = false;
        a.at_ms = at + TAP_MS;
        actions.push_back(a);
        return true;
    }
    why = "expected down, up or tap, not '" + how + "'";
    return false;
}

}  // namespace

int key_code(const std::string& name)
{
    for (const NamedKey& k : NAMED_KEYS)
        if (name == k.name)
            return k.code;
    // SDL numbers the letter keys in alphabetical order, so "c" becomes SDLK_a + 2. Capitals are
    // not accepted.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return SDLK_a + (name[0] - 'a');
    return -1;
}

std::string key_name(int code)
{
    for (const NamedKey& k : NAMED_KEYS)
        if (code == k.code)
            return k.name;
    if (code >= SDLK_a && code <= SDLK_z)
        return std::string(1, static_cast<char>('a' + (code - SDLK_a)));
    return "?";
}

bool parse_line(const std::string& line, std::vector<Action>& actions, std::string& why)
{
    std::istringstream in(line);
    std::string time_word, verb;
    in >> time_word >> verb;
    Action a;
    if (!parse_ms(time_word, a.at_ms)) {
        why = "expected a time in milliseconds, not '" + time_word + "'";
        return false;
    }
    std::string how, what, extra;
    if (verb == "key" || verb == "button") {
        // The press comes before the key: "1500 key tap space" puts "tap" in how and "space" in
        // what, and yields a press at 1500 and a release at 1500 + TAP_MS.
        if (!(in >> how >> what)) {
            why = "expected: <ms> " + verb + " down|up|tap <" + (verb == "key" ? "name" : "number") + ">";
            return false;
        }
        int code = -1;
        if (verb == "key") {
            code = key_code(what);
            if (code < 0) {
                why = "unknown key '" + what + "' (space escape return up down left right a..z)";
                return false;
            }
        } else {
            uint32_t n = 0;
            if (!parse_ms(what, n) || n >= PAD_BUTTONS) {
                why = "a button is a number from 0 to 18, not '" + what + "'";
                return false;
            }
            code = static_cast<int>(n);
        }
        if (!add_press(a.at_ms, verb == "key" ? ActionKind::Key : ActionKind::Button, how, code, actions,
                       why))
            return false;
    } else if (verb == "quit" || verb == "end") {
        a.kind = verb == "quit" ? ActionKind::Quit : ActionKind::End;
        actions.push_back(a);
    } else if (verb == "shot") {
        // The rest of the line, so a path may hold spaces.
        std::getline(in >> std::ws, a.path);
        // Trailing blanks would otherwise become part of the file name, as would the carriage
        // return of a line ended the Windows way.
        while (!a.path.empty() && (a.path.back() == ' ' || a.path.back() == '\t' || a.path.back() == '\r'))
            a.path.pop_back();
        if (a.path.empty()) {
            why = "expected: <ms> shot <file.png>";
            return false;
        }
        a.kind = ActionKind::Shot;
        actions.push_back(a);
        // Returns early, as the path has used up the line and no extra word can follow.
        return true;
    } else {
        why = "unknown action '" + verb + "' (key, button, quit, shot, end)";
        return false;
    }
    // Checked after the actions are appended, so on false the vector may already hold this line's
    // actions; a caller should drop the whole list.
    if (in >> extra) {
        why = "unexpected '" + extra + "' at the end of the line";
        return false;
    }
    return true;
}

bool read_script(const std::string& file, std::vector<Action>& actions, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in an error matches the one an editor shows.
        number++;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::string why;
        if (!parse_line(line.substr(start), actions, why)) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

std::string format_action(const Action& a)
{
    std::string t = std::to_string(a.at_ms);
    switch (a.kind) {
    case ActionKind::Key:
        // A tap was split into two actions when it was read, so it is written back as a down line
        // and an up line.
        return t + " key " + (a.down ? "down " : "up ") + key_name(a.code);
    case ActionKind::Button:
        return t + " button " + (a.down ? "down " : "up ") + std::to_string(a.code);
    case ActionKind::Quit:
        return t + " quit";
    case ActionKind::Shot:
        return t + " shot " + a.path;
    case ActionKind::End:
        return t + " end";
    }
    return t + " end";
}
