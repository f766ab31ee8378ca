// pad.cpp -- a game controller's standard layout turned into the handheld's buttons
#include "platform/pad.h"
#include "platform/controls.h"
#include "platform/sys.h"

#include <array>
#include <cstdint>

namespace {

// The handheld button each standard button presses.
constexpr std::array<int, STD_BUTTONS> STANDARD_TARGET = {
    BUTTON_B,       // A: choose, fire
    BUTTON_R,       // B: brake (and the next letter, as the handheld's R)
    PAD_NO_ROLE,    // X
    PAD_NO_ROLE,    // Y
    BUTTON_SELECT,  // Back: leave a menu with its first item
    PAD_NO_ROLE,    // Guide
    BUTTON_START,   // Start
    PAD_NO_ROLE,    // left stick click
    PAD_NO_ROLE,    // right stick click
    BUTTON_L,       // left shoulder: previous letter
    BUTTON_R,       // right shoulder: next letter, brake
    BUTTON_UP,      // d-pad
    BUTTON_DOWN,   BUTTON_LEFT, BUTTON_RIGHT, PAD_NO_ROLE, PAD_NO_ROLE,
    PAD_NO_ROLE,   PAD_NO_ROLE, PAD_NO_ROLE,  PAD_NO_ROLE,
};

// Every control that can hold a handheld button has a bit: the standard
// buttons 0..20, then the hat's four directions, then the stick's.
constexpr int HAT_SOURCE = STD_BUTTONS;
constexpr int STICK_SOURCE = HAT_SOURCE + 4;

// The four directions in SDL's hat bit order (up, right, down, left) and
// the handheld button of each.
constexpr std::array<uint8_t, 4> HAT_BITS = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
constexpr std::array<int, 4> DIRECTION_BUTTON = {BUTTON_UP, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT};
enum Direction { UP, RIGHT, DOWN, LEFT };

constexpr int HANDHELD_BUTTONS = 19;

// held[b]: the bits of the controls now holding handheld button b.
std::array<uint32_t, HANDHELD_BUTTONS> held{};
// The stick's direction on each axis: -1, 0 or 1.
std::array<int, 2> stick{};

// Translated events not yet handed out by pad_poll.
std::array<SDL_Event, PAD_MAX_EVENTS> waiting;
int waiting_count = 0;
int waiting_next = 0;

// The layout of joystick 0, read at the first joystick event; -1 before.
int layout_read = -1;

// A press or release of handheld button b on the joystick of `like`.
SDL_Event button_event(const SDL_Event& like, int b, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = like.jbutton.which;  // the same place in every joystick event
    e.jbutton.button = static_cast<uint8_t>(b);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Control `source` now holds (or no longer holds) handheld button b: adds
// the event when the button changes, and returns the new count.
int set_source(const SDL_Event& in, int source, int b, bool on, SDL_Event* out, int n)
{
    const uint32_t before = held[b];
    if (on)
        held[b] |= 1u << source;
    else
        held[b] &= ~(1u << source);
    if ((before == 0) != (held[b] == 0))
        out[n++] = button_event(in, b, held[b] != 0);
    return n;
}

// The four directions from a set of controls (one bit each, in Direction
// order) that move from was to now: releases first, then presses.
int move_directions(const SDL_Event& in, int first_source, unsigned was, unsigned now, SDL_Event* out)
{
    int n = 0;
    for (bool pressing : {false, true})
        for (int d = 0; d < 4; d++) {
            const bool on = (now >> d) & 1;
            if (on == pressing && on != ((was >> d) & 1))
                n = set_source(in, first_source + d, DIRECTION_BUTTON[d], on, out, n);
        }
    return n;
}

// The stick's direction on one axis after it reads value: on from
// PAD_STICK_ON, kept down to PAD_STICK_OFF.
int stick_direction(int current, int value)
{
    if (value >= PAD_STICK_ON)
        return 1;
    if (value <= -PAD_STICK_ON)
        return -1;
    if (current != 0 && value * current >= PAD_STICK_OFF)
        return current;
    return 0;
}

// The stick's directions as bits in Direction order.
unsigned stick_bits()
{
    return (stick[1] < 0 ? 1u << UP : 0) | (stick[0] > 0 ? 1u << RIGHT : 0) |
           (stick[1] > 0 ? 1u << DOWN : 0) | (stick[0] < 0 ? 1u << LEFT : 0);
}

bool is_joystick_event(const SDL_Event& e)
{
    return e.type == SDL_JOYAXISMOTION || e.type == SDL_JOYBALLMOTION || e.type == SDL_JOYHATMOTION ||
           e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP;
}

}  // namespace

PadLayout pad_layout(const PadShape& shape)
{
    return shape.buttons == 22 && shape.axes == 7 && shape.hats == 0 ? PAD_STANDARD : PAD_RAW;
}

int pad_translate(const SDL_Event& in, PadLayout layout, SDL_Event out[PAD_MAX_EVENTS])
{
    const bool standard = layout == PAD_STANDARD;
    switch (in.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (!standard)
            break;
        if (in.jbutton.button >= STD_BUTTONS)
            return 0;
        return set_source(in, in.jbutton.button, STANDARD_TARGET[in.jbutton.button],
                          in.type == SDL_JOYBUTTONDOWN, out, 0);
    case SDL_JOYHATMOTION: {
        if (in.jhat.hat != 0) {
            if (!standard)
                break;
            return 0;
        }
        unsigned was = 0, now = 0;
        for (int d = 0; d < 4; d++) {
            was |= held[DIRECTION_BUTTON[d]] & (1u << (HAT_SOURCE + d)) ? 1u << d : 0;
            now |= in.jhat.value & HAT_BITS[d] ? 1u << d : 0;
        }
        return move_directions(in, HAT_SOURCE, was, now, out);
    }
    case SDL_JOYAXISMOTION: {
        if (!standard)
            break;
        if (in.jaxis.axis != STD_LEFT_X && in.jaxis.axis != STD_LEFT_Y)
            return 0;
        const unsigned was = stick_bits();
        stick[in.jaxis.axis] = stick_direction(stick[in.jaxis.axis], in.jaxis.value);
        return move_directions(in, STICK_SOURCE, was, stick_bits(), out);
    }
    case SDL_JOYBALLMOTION:
        if (standard)
            return 0;
        break;
    default:
        break;
    }
    out[0] = in;
    return 1;
}

int pad_poll(SDL_Event* event)
{
    while (waiting_next == waiting_count) {
        SDL_Event raw;
        if (!sys_poll_event(&raw))
            return 0;
        if (is_joystick_event(raw) && layout_read < 0)
            layout_read = pad_layout(sys_pad_shape());
        const PadLayout layout = layout_read == PAD_STANDARD ? PAD_STANDARD : PAD_RAW;
        waiting_count = pad_translate(raw, layout, waiting.data());
        waiting_next = 0;
    }
    if (event)
        *event = waiting[waiting_next];
    waiting_next++;
    return 1;
}

void pad_reset()
{
    held.fill(0);
    stick.fill(0);
    waiting_count = 0;
    waiting_next = 0;
    layout_read = -1;
}
