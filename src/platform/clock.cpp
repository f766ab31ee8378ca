// clock.cpp -- the clock, deadlines and frame pacing
#include "platform/clock.h"
#include "platform/sys.h"

// Reads time and sleeps through the sys_ backend; pace_frame sleeps for whatever frame_wait says
// is left.
uint32_t get_ticks() { return sys_ticks(); }

void delay_ms(uint32_t ms) { sys_delay(ms); }

// Deadline 0xFFFFFFF0 and now 0x10 differ by 32, so it is due.
bool deadline_due(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

uint32_t frame_wait(uint32_t frame_start, uint32_t now, uint32_t period_ms)
{
    uint32_t end = frame_start + period_ms;
    // Once now passes end, the unsigned subtraction would wrap to a huge wait.
    return now < end ? end - now : 0;
}

void pace_frame(uint32_t frame_start, uint32_t period_ms)
{
    uint32_t wait = frame_wait(frame_start, get_ticks(), period_ms);
    if (wait > 0)
        delay_ms(wait);
}
