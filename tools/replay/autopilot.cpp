// autopilot.cpp -- a machine pilot: steer toward a target by velocity error
//
// The craft has no friction and only sixteen thrust directions, so the
// pilot works on velocity: it wants a speed toward the target that drops
// as the target nears, and thrusts along the heading closest to the
// difference between that and the velocity it has. Turning costs a frame
// per heading, so a turn of one heading and the thrust go together (the
// craft turns before it thrusts within a frame).
#include "autopilot.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"

#include <cmath>

namespace {

constexpr double TOP_SPEED = 3.0;     // px/frame wanted far from the target
constexpr double SLOWING_PX = 10.0;   // wanted speed = distance / this, near it
constexpr double CLOSE_ENOUGH = 1.0;  // velocity error left alone, px/frame

struct Point {
    double x, y;
};

Point centre(const Entity& e, int w, int h) { return {e.x + w / 2.0, e.y + h / 2.0}; }

// The nearest target's centre; false when there is none.
bool nearest_target(const GameState& s, PilotAim aim, Point from, Point& target)
{
    double best = 1e18;
    bool found = false;
    auto consider = [&](Point p) {
        double d = (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y);
        if (d < best) {
            best = d;
            target = p;
            found = true;
        }
    };
    if (aim == PilotAim::Items) {
        const int w = power_image ? power_image->w : FRAME_SIZE;
        const int h = power_image ? power_image->h : FRAME_SIZE;
        // The grid's sixth item of the first row lies beyond the right
        // edge; it is not one of the 25 to collect.
        for (const Entity& item : s.power_items)
            if (item.active == 1 && item.x + w <= SCREEN_WIDTH && item.y + h <= SCREEN_HEIGHT)
                consider(centre(item, w, h));
    } else {
        for (const Entity& alien : s.aliens)
            if (alien.active == 1 && alien.exploding == 0)
                consider(centre(alien, FRAME_SIZE, FRAME_SIZE));
    }
    return found;
}

// The heading whose thrust step points most nearly along (x, y).
int heading_along(double x, double y)
{
    int best = 0;
    double best_cos = -2.0;
    for (int h = 0; h < 16; h++) {
        Step s = direction_step(h);
        double len = std::hypot(s.dx, s.dy) * std::hypot(x, y);
        double c = len > 0 ? (s.dx * x + s.dy * y) / len : 0.0;
        if (c > best_cos) {
            best_cos = c;
            best = h;
        }
    }
    return best;
}

}  // namespace

PilotKeys pilot_keys(const GameState& s, PilotAim aim, bool fire)
{
    PilotKeys keys;
    const Entity& craft = s.player;
    if (craft.active != 1 || craft.exploding != 0)
        return keys;
    const Point at = centre(craft, FRAME_SIZE, FRAME_SIZE);
    Point target{};
    if (!nearest_target(s, aim, at, target))
        return keys;
    keys.fire = fire;

    const double ex = target.x - at.x;
    const double ey = target.y - at.y;
    const double dist = std::hypot(ex, ey);
    const double speed = dist > 0 ? std::fmin(TOP_SPEED, dist / SLOWING_PX) : 0.0;
    const double want_x = dist > 0 ? ex / dist * speed : 0.0;
    const double want_y = dist > 0 ? ey / dist * speed : 0.0;
    const double err_x = want_x - craft.dx;
    const double err_y = want_y - craft.dy;

    // Running away from the target at speed: braking is quicker than
    // turning round.
    const bool moving_away = craft.dx * ex + craft.dy * ey < 0;
    if (moving_away && std::abs(craft.dx) + std::abs(craft.dy) >= 2) {
        keys.brake = true;
        return keys;
    }
    if (std::hypot(err_x, err_y) < CLOSE_ENOUGH)
        return keys;

    const int want = heading_along(err_x, err_y);
    const int turn = (want - craft.heading + 16) % 16;
    if (turn == 0) {
        keys.thrust = true;
    } else if (turn <= 8) {
        keys.right = true;
        keys.thrust = turn == 1;
    } else {
        keys.left = true;
        keys.thrust = turn == 15;
    }
    return keys;
}
