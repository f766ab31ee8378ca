// save_faults.h -- the scripted backend's save seam: the steps a save reached, a step made to fail
//
// Test-only: linked with sys_savefaults.cpp, which goes with the scripted
// backend (sys_script.cpp). The game's backend has no such hooks.
#pragma once
#include "platform/save.h"

#include <array>

// When save_fault names a step, that step fails (reach_save_step answers
// false). SaveStep::None until a test sets it.
extern SaveStep save_fault;

// The steps the last save reached, in order; emptied when a save begins.
struct SaveLog {
    std::array<SaveStep, 8> steps;
    int count;
};
extern SaveLog save_log;
