// recorder.h -- recording a script with the autopilot at the controls
//
// brax-replay --record-autopilot: the lead-in script brings the program to
// a game; from the game's first frame the autopilot flies it, one key
// event at most per frame, until its goal is met; then the tail script
// (times counted from that moment) finishes the run. The recorded script,
// every action with its absolute time, replays the same run without the
// autopilot.
#pragma once
#include "replay_script.h"

#include <string>
#include <vector>

enum class PilotGoal {
    Clear,  // collect every item of level 1 (firing all the while)
    Lose,   // score enough for the table, then fly into aliens until no life is left
};

// Parses "clear" or "lose".
bool parse_goal(const std::string& word, PilotGoal& goal);

// Arms the recorder. lead_in is what was scheduled from the script file,
// tail what follows the goal (times from the goal); the recorded script
// goes to out_path once the goal is met.
void start_recording(PilotGoal goal, const std::vector<Action>& lead_in, const std::vector<Action>& tail,
                     const std::string& out_path, const std::string& description);

// Called at every flip; flies and, at the goal, writes the script.
void record_frame();

// True once the goal was met and the script written.
bool recording_done();
