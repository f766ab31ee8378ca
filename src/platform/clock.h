// clock.h -- the clock, deadlines and frame pacing
#pragma once
#include <cstdint>

// The tick count: unsigned 32-bit milliseconds since SDL started.
uint32_t get_ticks();

// Blocks for ms milliseconds. Every wait of the game goes through here.
void delay_ms(uint32_t ms);

// True when the deadline has come: the signed difference now - deadline
// is 0 or more, so a wrap of the tick counter between the two is harmless.
// Used by the fire interval, the alien thinks and the menu's attract timer.
bool deadline_due(uint32_t now, uint32_t deadline);

// Milliseconds a paced frame that started at frame_start still has to
// wait at tick now, for a period of period_ms: frame_start + period - now
// when now is below frame_start + period (unsigned), else 0.
uint32_t frame_wait(uint32_t frame_start, uint32_t now, uint32_t period_ms);

// The frame-pacing idiom: waits out the rest of the period_ms frame that
// began at frame_start. The game passes 20, the menu 40.
void pace_frame(uint32_t frame_start, uint32_t period_ms);
