// replay.h -- the replay run: scheduling actions on the scripted platform
#pragma once
#include "replay_script.h"

// Puts one action on the run's timeline: a key, button or quit event on
// the scripted platform's queue, a shot on the list the flip hook
// works through, an end as the run's time limit (the earliest end wins).
void schedule_action(const Action& action);
