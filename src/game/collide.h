// collide.h -- the collision pass and the score for aliens shot
#pragma once

// Decides every contact of the frame: items picked up, alien shots on the
// craft, the craft's shots on aliens, aliens ramming the craft. Once per
// game frame, after the updates and before drawing.
void check_collisions();
