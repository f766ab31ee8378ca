// recorder.cpp -- the autopilot's keys turned into a script
#include "recorder.h"
#include "autopilot.h"
#include "replay.h"

#include "game/world.h"
#include "platform/script.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// The default table's last places hold 300 points; the game to be lost
// has to beat that to reach the initials entry.
constexpr int32_t LOSE_AFTER_SCORE = 350;

struct Recording {
    bool armed = false;
    bool flying = false;  // from the game's first frame
    bool done = false;
    PilotGoal goal = PilotGoal::Clear;
    std::vector<Action> lead_in;
    std::vector<Action> tail;
    std::vector<Action> flown;  // the autopilot's key events
    std::string out_path;
    std::string description;
    PilotKeys held;
};
Recording rec;

// One key event at the next millisecond: any poll of this frame has
// already happened, so the game sees it in its next frame, just as a
// replay that scheduled it from the start would.
void press(int key, bool down)
{
    Action a;
    a.at_ms = script_now() + 1;
    a.kind = ActionKind::Key;
    a.code = key;
    a.down = down;
    schedule_action(a);
    rec.flown.push_back(a);
}

// Changes at most one key toward want: releases first, then presses. The
// game polls one event per frame, so one event per frame never leaves key
// presses queued for the screens after the game.
void steer_toward(const PilotKeys& want)
{
    struct Slot {
        bool PilotKeys::*field;
        int key;
    };
    static constexpr Slot SLOTS[] = {
        {&PilotKeys::left, SDLK_LEFT},  {&PilotKeys::right, SDLK_RIGHT}, {&PilotKeys::thrust, SDLK_UP},
        {&PilotKeys::brake, SDLK_DOWN}, {&PilotKeys::fire, SDLK_SPACE},
    };
    for (bool releasing : {true, false}) {
        for (const Slot& s : SLOTS) {
            bool& now = rec.held.*s.field;
            const bool wanted = want.*s.field;
            if (now != wanted && now == releasing) {
                now = wanted;
                press(s.key, wanted);
                return;
            }
        }
    }
}

void write_recording()
{
    std::vector<Action> all;
    for (const Action& a : rec.lead_in)
        if (a.kind != ActionKind::End)
            all.push_back(a);
    all.insert(all.end(), rec.flown.begin(), rec.flown.end());
    all.insert(all.end(), rec.tail.begin(), rec.tail.end());
    // Ties keep the order in which the recording run scheduled them.
    std::stable_sort(all.begin(), all.end(),
                     [](const Action& a, const Action& b) { return a.at_ms < b.at_ms; });
    std::ofstream out(rec.out_path);
    out << "# " << rec.description << "\n"
        << "# Recorded by brax-replay --record-autopilot; it replays as it is, without\n"
        << "# the autopilot. Times in virtual milliseconds from the start.\n";
    for (const Action& a : all)
        out << format_action(a) << "\n";
    if (!out)
        std::fprintf(stderr, "brax-replay: cannot write %s\n", rec.out_path.c_str());
}

void reach_goal()
{
    rec.done = true;
    while (rec.held.left || rec.held.right || rec.held.thrust || rec.held.brake || rec.held.fire)
        steer_toward(PilotKeys{});
    const uint32_t goal_ms = script_now();
    for (Action& a : rec.tail) {
        a.at_ms += goal_ms;
        schedule_action(a);
    }
    write_recording();
    std::printf("brax-replay: goal met at %u ms; script written to %s\n", goal_ms, rec.out_path.c_str());
}

}  // namespace

bool parse_goal(const std::string& word, PilotGoal& goal)
{
    if (word == "clear")
        goal = PilotGoal::Clear;
    else if (word == "lose")
        goal = PilotGoal::Lose;
    else
        return false;
    return true;
}

void start_recording(PilotGoal goal, const std::vector<Action>& lead_in, const std::vector<Action>& tail,
                     const std::string& out_path, const std::string& description)
{
    rec = Recording{};
    rec.armed = true;
    rec.goal = goal;
    rec.lead_in = lead_in;
    rec.tail = tail;
    rec.out_path = out_path;
    rec.description = description;
}

bool recording_done() { return rec.done; }

void record_frame()
{
    if (!rec.armed || rec.done)
        return;
    // The world is all zero until the first level starts the craft.
    if (!rec.flying) {
        if (game.player.active != 1 || game.lives <= 0)
            return;
        rec.flying = true;
    }
    if (rec.goal == PilotGoal::Clear && game.level_complete == 1) {
        reach_goal();
        return;
    }
    if (game.lives <= 0) {
        if (rec.goal == PilotGoal::Lose)
            reach_goal();
        else
            rec.armed = false;  // lost before clearing: reported at the end
        return;
    }
    const bool scoring = rec.goal == PilotGoal::Clear || game.score < LOSE_AFTER_SCORE;
    steer_toward(pilot_keys(game, scoring ? PilotAim::Items : PilotAim::Aliens, scoring));
}
