// autopilot.h -- a machine pilot: which keys to hold in the next game frame
//
// Used by brax-replay's recorder (which turns the keys into timed key
// events of a script) and by the sanitizer soak (which holds them
// directly). It reads only the world record, so the same world always
// gives the same keys.
#pragma once
#include "game/world.h"

// The keys of one frame: Left, Right, Up (thrust), Down (brake), Space.
struct PilotKeys {
    bool left = false;
    bool right = false;
    bool thrust = false;
    bool brake = false;
    bool fire = false;
};

// What the pilot flies at: the nearest power item still on screen, or the
// nearest alien that is not exploding (to lose a life on purpose).
enum class PilotAim { Items, Aliens };

// The keys for the frame after the one the world shows now. All released
// while the craft is inactive, exploding, or has nothing to aim at. fire
// holds Space whenever the pilot steers.
PilotKeys pilot_keys(const GameState& state, PilotAim aim, bool fire);
