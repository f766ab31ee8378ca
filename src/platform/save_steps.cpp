// save_steps.cpp -- the test hooks of save.h, shared by every system's save
#include "platform/save.h"

SaveStep save_fault = SaveStep::None;
SaveLog save_log{};

bool save_reach(SaveStep step)
{
    if (save_log.count < static_cast<int>(save_log.steps.size()))
        save_log.steps[save_log.count++] = step;
    return save_fault != step;
}
