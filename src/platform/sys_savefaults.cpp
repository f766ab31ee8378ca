// sys_savefaults.cpp -- the save's seam for tests and tools: a log of the steps, a step made to fail
//
// Linked with the scripted backend; see save_faults.h.
#include "platform/save_faults.h"

SaveStep save_fault = SaveStep::None;
SaveLog save_log{};

void begin_save() { save_log = {}; }

bool reach_save_step(SaveStep step)
{
    if (save_log.count < static_cast<int>(save_log.steps.size()))
        save_log.steps[save_log.count++] = step;
    return save_fault != step;
}
