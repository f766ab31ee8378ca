// test_pad.cpp -- a game controller's standard layout as the handheld's
// buttons: the translation itself, and the polling path every screen uses
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/pad.h"
#include "platform/script_events.h"
#include "support/headless.h"

namespace {

// Events as short words: "+15" a press of button 15, "-15" its release,
// "axis2=300", "hat1=4", "ball", "key", "quit".
std::string words(const SDL_Event* events, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        const SDL_Event& e = events[i];
        if (!s.empty())
            s += ' ';
        switch (e.type) {
        case SDL_JOYBUTTONDOWN:
            s += "+" + std::to_string(e.jbutton.button);
            break;
        case SDL_JOYBUTTONUP:
            s += "-" + std::to_string(e.jbutton.button);
            break;
        case SDL_JOYAXISMOTION:
            s += "axis" + std::to_string(e.jaxis.axis) + "=" + std::to_string(e.jaxis.value);
            break;
        case SDL_JOYHATMOTION:
            s += "hat" + std::to_string(e.jhat.hat) + "=" + std::to_string(e.jhat.value);
            break;
        case SDL_JOYBALLMOTION:
            s += "ball";
            break;
        case SDL_KEYDOWN:
            s += "key";
            break;
        case SDL_QUIT:
            s += "quit";
            break;
        default:
            s += "type" + std::to_string(e.type);
        }
    }
    return s;
}

SDL_Event button(int b, bool down) { return button_event(b, down); }
SDL_Event hat(uint8_t value, int which_hat = 0) { return hat_event(value, which_hat); }
SDL_Event axis(int a, int16_t value) { return axis_event(a, value); }

// Translates one event with the pad's state as left by the events before.
std::string translate(const SDL_Event& in, PadLayout layout = PAD_STANDARD)
{
    SDL_Event out[PAD_MAX_EVENTS];
    return words(out, pad_translate(in, layout, out));
}

// Events as the screens get them through poll_event, until none is left.
std::string drained()
{
    std::vector<SDL_Event> got;
    SDL_Event e;
    while (poll_event(&e))
        got.push_back(e);
    return words(got.data(), static_cast<int>(got.size()));
}

// The pad in the standard layout, as sdl12-compat presents one.
void standard_pad(uint32_t start_ms = 0)
{
    start_headless(start_ms);
    script_pad(22, 7, 0);
}

}  // namespace

TEST(PadLayout, OnlySdl12CompatsControllerShapeIsStandard)
{
    struct Case {
        PadShape shape;
        PadLayout layout;
    } cases[] = {
        {{22, 7, 0}, PAD_STANDARD},  // any pad through sdl12-compat's controller mode
        {{19, 0, 0}, PAD_RAW},       // the handheld's own pad
        {{15, 6, 1}, PAD_RAW},       // a controller presented raw (setting off)
        {{22, 7, 1}, PAD_RAW},      {{21, 6, 0}, PAD_RAW}, {{-1, -1, -1}, PAD_RAW},  // no joystick 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad_layout(c.shape), c.layout)
            << c.shape.buttons << "/" << c.shape.axes << "/" << c.shape.hats;
}

TEST(PadTranslation, EveryStandardButtonPressesItsHandheldButton)
{
    const int target[STD_BUTTONS] = {
        BUTTON_B,                    // A
        BUTTON_R,                    // B
        PAD_NO_ROLE,                 // X
        PAD_NO_ROLE,                 // Y
        BUTTON_SELECT,               // Back
        PAD_NO_ROLE,                 // Guide
        BUTTON_START,                // Start
        PAD_NO_ROLE,   PAD_NO_ROLE,  // stick clicks
        BUTTON_L,      BUTTON_R,     // shoulders
        BUTTON_UP,     BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, PAD_NO_ROLE,
        PAD_NO_ROLE,   PAD_NO_ROLE, PAD_NO_ROLE, PAD_NO_ROLE,  PAD_NO_ROLE,
    };
    start_headless(0);
    for (int b = 0; b < STD_BUTTONS; b++) {
        const std::string t = std::to_string(target[b]);
        EXPECT_EQ(translate(button(b, true)), "+" + t) << "standard button " << b;
        EXPECT_EQ(translate(button(b, false)), "-" + t) << "standard button " << b;
    }
    EXPECT_EQ(translate(button(21, true)), "") << "past the layout's buttons";
    EXPECT_EQ(translate(button(21, false)), "");
}

TEST(PadTranslation, AButtonHeldByTwoControlsIsReleasedByTheLast)
{
    start_headless(0);
    struct Step {
        SDL_Event in;
        const char* out;
    } steps[] = {
        {button(STD_DPAD_UP, true), "+0"},
        {axis(STD_LEFT_Y, -30000), ""},  // the stick up as well: already down
        {hat(SDL_HAT_UP), ""},
        {button(STD_DPAD_UP, false), ""},
        {axis(STD_LEFT_Y, 0), ""},
        {hat(SDL_HAT_CENTERED), "-0"},  // the last of the three lets go
        {button(STD_B, true), "+13"},   // B and the right shoulder are both 13
        {button(STD_RIGHT_SHOULDER, true), ""},
        {button(STD_B, false), ""},
        {button(STD_RIGHT_SHOULDER, false), "-13"},
        {button(STD_X, true), "+18"},  // buttons without a role share 18
        {button(STD_Y, true), ""},
        {button(STD_X, false), ""},
        {button(STD_Y, false), "-18"},
        {button(STD_A, false), ""},  // a release of what was never pressed
    };
    for (const Step& s : steps)
        EXPECT_EQ(translate(s.in), s.out) << words(&s.in, 1);
}

TEST(PadTranslation, TheHatReleasesBeforeItPresses)
{
    start_headless(0);
    for (PadLayout layout : {PAD_STANDARD, PAD_RAW}) {
        SCOPED_TRACE(layout == PAD_STANDARD ? "standard" : "raw");
        struct Step {
            uint8_t value;
            const char* out;
        } steps[] = {
            {SDL_HAT_UP, "+0"},
            {SDL_HAT_UP, ""},  // no change, nothing
            {SDL_HAT_RIGHT, "-0 +6"},
            {SDL_HAT_RIGHTDOWN, "+4"},
            {SDL_HAT_LEFTUP, "-6 -4 +0 +2"},  // one diagonal to the other
            {SDL_HAT_LEFT, "-0"},
            {SDL_HAT_DOWN, "-2 +4"},
            {SDL_HAT_CENTERED, "-4"},
        };
        for (const Step& s : steps)
            EXPECT_EQ(translate(hat(s.value), layout), s.out) << "hat " << int(s.value);
    }
    EXPECT_EQ(translate(hat(SDL_HAT_UP, 1), PAD_STANDARD), "") << "a second hat has no role";
    EXPECT_EQ(translate(hat(SDL_HAT_UP, 1), PAD_RAW), "hat1=1") << "nor translation on a raw pad";
}

TEST(PadTranslation, TheLeftStickActsPastItsDeadZone)
{
    start_headless(0);
    struct Step {
        int axis;
        int16_t value;
        const char* out;
    } steps[] = {
        {STD_LEFT_X, 8000, ""},
        {STD_LEFT_X, PAD_STICK_ON - 1, ""},  // still in the dead zone
        {STD_LEFT_X, PAD_STICK_ON, "+6"},
        {STD_LEFT_X, 32767, ""},
        {STD_LEFT_X, PAD_STICK_OFF, ""},  // coming back: still held
        {STD_LEFT_X, PAD_STICK_OFF - 1, "-6"},
        {STD_LEFT_X, PAD_STICK_ON - 1, ""},  // going out again: not yet
        {STD_LEFT_X, -20000, "+2"},
        {STD_LEFT_X, 20000, "-2 +6"},  // across the middle at once
        {STD_LEFT_X, -32768, "-6 +2"},
        {STD_LEFT_Y, -20000, "+0"},  // up is negative
        {STD_LEFT_X, 0, "-2"},
        {STD_LEFT_Y, 32767, "-0 +4"},
        {STD_LEFT_Y, -PAD_STICK_OFF + 1, "-4"},
        {2, 32767, ""},  // right stick and triggers
        {3, -32768, ""},
        {4, 32767, ""},
        {5, 32767, ""},
        {6, 32767, ""},
    };
    for (const Step& s : steps)
        EXPECT_EQ(translate(axis(s.axis, s.value)), s.out) << "axis " << s.axis << " at " << s.value;
}

TEST(PadTranslation, ARawPadKeepsItsNumbersAndEverythingElsePasses)
{
    start_headless(0);
    for (int b = 0; b < 19; b++) {
        EXPECT_EQ(translate(button(b, true), PAD_RAW), "+" + std::to_string(b));
        EXPECT_EQ(translate(button(b, false), PAD_RAW), "-" + std::to_string(b));
    }
    EXPECT_EQ(translate(axis(0, 32767), PAD_RAW), "axis0=32767");
    SDL_Event ball{};
    ball.type = SDL_JOYBALLMOTION;
    const SDL_Event key = key_event(SDLK_UNKNOWN, true);
    const SDL_Event quit = quit_event();
    EXPECT_EQ(translate(ball, PAD_RAW), "ball");
    EXPECT_EQ(translate(ball, PAD_STANDARD), "");
    for (PadLayout layout : {PAD_RAW, PAD_STANDARD}) {
        EXPECT_EQ(translate(key, layout), "key");
        EXPECT_EQ(translate(quit, layout), "quit");
    }
}

TEST(PadPolling, TheLayoutComesFromJoystickZero)
{
    // No joystick scripted: the numbers stay the handheld's.
    start_headless(0);
    script_button(0, STD_A, true);
    script_axis(0, STD_LEFT_X, 30000);
    EXPECT_EQ(drained(), "+0 axis0=30000");
    // The handheld's own pad, 19 buttons: the same.
    start_headless(0);
    script_pad(19, 0, 0);
    script_button(0, BUTTON_B, true);
    script_button(0, BUTTON_START, true);
    EXPECT_EQ(drained(), "+15 +8");
    // A controller through sdl12-compat: translated.
    standard_pad();
    script_button(0, STD_A, true);
    script_axis(0, STD_LEFT_X, 30000);
    script_button(0, STD_START, true);
    EXPECT_EQ(drained(), "+15 +6 +8");
}

TEST(PadPolling, AHatTurnTakesTwoFramesAndKeepsThePress)
{
    standard_pad();
    SDL_Event record{};
    script_hat(0, SDL_HAT_UP);
    script_hat(100, SDL_HAT_RIGHT);
    std::vector<std::string> frames;
    for (int frame = 0; frame < 8; frame++) {  // 20 ms frames, 0 .. 140 ms
        poll_into_record(record);
        frames.push_back(words(&record, 1));
        script_advance(20);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"+0", "+0", "+0", "+0", "+0", "-0", "+6", "+6"}));
}

TEST(PadPolling, AHeldDirectionOutlastsStickNoiseAndEndsWithItsRelease)
{
    standard_pad();
    SDL_Event record{};
    script_button(0, STD_DPAD_RIGHT, true);
    // Noise that must not reach the record: the stick inside its dead
    // zone, the right stick, a trigger.
    for (uint32_t t = 10; t < 200; t += 10) {
        script_axis(t, STD_LEFT_X, static_cast<int16_t>(t % 20 ? 9000 : -9000));
        script_axis(t, 2, 20000);
        script_axis(t, 5, static_cast<int16_t>(t * 100));
    }
    script_button(200, STD_DPAD_RIGHT, false);
    int pressed = 0;
    for (int frame = 0; frame < 15; frame++) {  // 0 .. 280 ms
        poll_into_record(record);
        pressed += button_pressed(record, BUTTON_RIGHT);
        script_advance(20);
    }
    EXPECT_EQ(pressed, 10) << "every frame from the press until the release at 200 ms";
    EXPECT_EQ(words(&record, 1), "-6");
    EXPECT_EQ(script_pending(), 0);
}
