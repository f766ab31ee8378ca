// test_virtual_pad.cpp -- game controllers end to end: a virtual pad attached
// through SDL2, seen through sdl12-compat and the SDL backend, decoded as
// the screens decode it
//
// This program links the game's own SDL backend (sys_sdl.cpp), not the
// scripted one. Each run is a child process that starts SDL2's joystick
// subsystem, attaches a virtual pad, runs the game's pad set-up, starts
// the program as the game does (start_program: SDL 1.2, which
// sdl12-compat runs on the SDL2 already loaded, and the pad opened) and
// then moves the pad's controls one by one, noting what
// poll_event hands out after each. The dummy video driver's window never
// has the focus, so SDL2 is told to pass pad events on without it.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/controls.h"
#include "platform/pad.h"
#include "platform/sys.h"
#include "program.h"

namespace {

// SDL2's SDL_VirtualJoystickDesc, version 1 (SDL 2.24 to 2.30).
struct VirtualDesc {
    Uint16 version, type, naxes, nbuttons, nhats, vendor_id, product_id, padding;
    Uint32 button_mask, axis_mask;
    const char* name;
    void* userdata;
    void (*update)(void*);
    void (*set_player_index)(void*, int);
    int (*rumble)(void*, Uint16, Uint16);
    int (*rumble_triggers)(void*, Uint16, Uint16);
    int (*set_led)(void*, Uint8, Uint8, Uint8);
    int (*send_effect)(void*, const void*, int);
};
constexpr Uint16 TYPE_UNKNOWN = 0, TYPE_GAMECONTROLLER = 1;
constexpr Uint32 SDL2_INIT_JOYSTICK = 0x200;

// The SDL2 calls the test makes, from the library sdl12-compat runs on.
struct Sdl2 {
    int (*init_subsystem)(Uint32);
    int (*attach)(const VirtualDesc*);
    void* (*open)(int);
    int (*set_button)(void*, int, Uint8);
    int (*set_axis)(void*, int, Sint16);
    int (*set_hat)(void*, int, Uint8);
    const char* (*error)();
};

// Loads SDL2's calls; the reason why not when they are missing.
std::string load_sdl2(Sdl2& s)
{
    const SDL_version* v = SDL_Linked_Version();
    if (v->patch < 50)
        return "SDL 1.2 here is not sdl12-compat, so there is no SDL2 underneath";
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return std::string("libSDL2 cannot be loaded: ") + dlerror();
    s.init_subsystem = reinterpret_cast<int (*)(Uint32)>(dlsym(lib, "SDL_InitSubSystem"));
    s.attach = reinterpret_cast<int (*)(const VirtualDesc*)>(dlsym(lib, "SDL_JoystickAttachVirtualEx"));
    s.open = reinterpret_cast<void* (*)(int)>(dlsym(lib, "SDL_JoystickOpen"));
    s.set_button = reinterpret_cast<int (*)(void*, int, Uint8)>(dlsym(lib, "SDL_JoystickSetVirtualButton"));
    s.set_axis = reinterpret_cast<int (*)(void*, int, Sint16)>(dlsym(lib, "SDL_JoystickSetVirtualAxis"));
    s.set_hat = reinterpret_cast<int (*)(void*, int, Uint8)>(dlsym(lib, "SDL_JoystickSetVirtualHat"));
    s.error = reinterpret_cast<const char* (*)()>(dlsym(lib, "SDL_GetError"));
    if (!s.init_subsystem || !s.attach || !s.open || !s.set_button || !s.set_axis || !s.set_hat || !s.error)
        return "this SDL2 has no virtual joysticks (SDL_JoystickAttachVirtualEx came with 2.24)";
    return "";
}

// One move of the virtual pad: a button, an axis or the hat set to a value.
struct Move {
    char control;  // 'b' button, 'a' axis, 'h' hat
    int index, value;
    uint32_t wait_ms;  // before polling: SDL2 holds Guide's release back
};

struct Pad {
    Uint16 type, vendor, product, buttons, axes, hats;
};

// What the game saw, by line: "setting <value>", "shape B A H", then one
// line per move, "move<n>:" and the events, as "+15" (button 15 down),
// "-15" (up), "axis2=300", "hat0=1".
std::string events_seen()
{
    std::string s;
    SDL_Event e;
    while (poll_event(&e)) {
        if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP)
            s += std::string(" ") + (e.type == SDL_JOYBUTTONDOWN ? "+" : "-") +
                 std::to_string(e.jbutton.button);
        else if (e.type == SDL_JOYAXISMOTION)
            s += " axis" + std::to_string(e.jaxis.axis) + "=" + std::to_string(e.jaxis.value);
        else if (e.type == SDL_JOYHATMOTION)
            s += " hat" + std::to_string(e.jhat.hat) + "=" + std::to_string(e.jhat.value);
    }
    return s;
}

// The child's whole run; prints its lines and ends the process.
[[noreturn]] void run_pad(const Sdl2& sdl2, const Pad& pad, const char* preset,
                          const std::vector<Move>& moves)
{
    alarm(60);  // a hang ends the child, and the parent reports it
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    if (preset)
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", preset, 1);
    else
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    if (sdl2.init_subsystem(SDL2_INIT_JOYSTICK) != 0) {
        std::printf("error SDL2 joystick: %s\n", sdl2.error());
        std::exit(1);
    }
    VirtualDesc desc{};
    desc.version = 1;
    desc.type = pad.type;
    desc.vendor_id = pad.vendor;
    desc.product_id = pad.product;
    desc.nbuttons = pad.buttons;
    desc.naxes = pad.axes;
    desc.nhats = pad.hats;
    const int device = sdl2.attach(&desc);
    void* virtual_pad = device >= 0 ? sdl2.open(device) : nullptr;
    if (!virtual_pad) {
        std::printf("error virtual pad: %s\n", sdl2.error());
        std::exit(1);
    }

    // As the game starts: main's set-up, then the program's own start
    // (which ends the child with status 1 or 2 when SDL or the display
    // fails, and shuts SDL down at its exit).
    sys_pad_setup();
    const char* setting = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    std::printf("setting %s\n", setting ? setting : "unset");
    std::fflush(stdout);
    start_program();
    const PadShape shape = sys_pad_shape();
    std::printf("shape %d %d %d\n", shape.buttons, shape.axes, shape.hats);
    events_seen();  // whatever start-up queued

    for (size_t i = 0; i < moves.size(); i++) {
        const Move& m = moves[i];
        if (m.control == 'b')
            sdl2.set_button(virtual_pad, m.index, static_cast<Uint8>(m.value));
        else if (m.control == 'a')
            sdl2.set_axis(virtual_pad, m.index, static_cast<Sint16>(m.value));
        else
            sdl2.set_hat(virtual_pad, m.index, static_cast<Uint8>(m.value));
        SDL_Delay(m.wait_ms);
        std::printf("move%zu:%s\n", i, events_seen().c_str());
    }
    std::fflush(stdout);
    std::exit(0);
}

// Runs one pad in a child; its lines by their first word (up to ':' or
// ' '), the error line included.
std::map<std::string, std::string> seen_in_child(const Sdl2& sdl2, const Pad& pad, const char* preset,
                                                 const std::vector<Move>& moves, std::string& all)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        run_pad(sdl2, pad, preset, moves);
    }
    close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        all.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        all += "\nchild ended with status " + std::to_string(status);
    std::map<std::string, std::string> lines;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(at, end - at);
        const size_t cut = line.find_first_of(": ");
        if (cut != std::string::npos)
            lines[line.substr(0, cut)] = line.substr(cut + 1);
        at = end + 1;
    }
    return lines;
}

// A move and what the game is expected to see after it.
struct Expect {
    Move move;
    std::string seen;  // events as events_seen writes them, without the leading space
};

// A move as the failure messages name it: "b0=1" button 0 down, "a1=-30000".
std::string name_of(const Move& m)
{
    return std::string(1, m.control) + std::to_string(m.index) + "=" + std::to_string(m.value);
}

void check_pad(const Pad& pad, const char* preset, const char* setting, const char* shape,
               const std::vector<Expect>& expected)
{
    Sdl2 sdl2{};
    const std::string why = load_sdl2(sdl2);
    if (!why.empty())
        GTEST_SKIP() << why;
    std::vector<Move> moves;
    for (const Expect& e : expected)
        moves.push_back(e.move);
    std::string all;
    std::map<std::string, std::string> lines = seen_in_child(sdl2, pad, preset, moves, all);
    ASSERT_EQ(lines.count("error"), 0u) << all;
    EXPECT_EQ(lines["setting"], setting) << all;
    EXPECT_EQ(lines["shape"], shape) << all;
    for (size_t i = 0; i < expected.size(); i++) {
        const std::string key = "move" + std::to_string(i);
        const std::string move = name_of(expected[i].move);
        ASSERT_EQ(lines.count(key), 1u) << move << " never reported\n" << all;
        const std::string got = lines[key];
        EXPECT_EQ(got.empty() ? got : got.substr(1), expected[i].seen) << move;
    }
}

// A button's press and release.
void press(std::vector<Expect>& to, int button, const std::string& down, const std::string& up,
           uint32_t up_wait = 20)
{
    to.push_back({{'b', button, 1, 20}, down});
    to.push_back({{'b', button, 0, up_wait}, up});
}

}  // namespace

// A pad SDL2 knows as a game controller (a virtual one of the controller
// type; with SDL2 2.26 the type decides, the vendor and product do not):
// the game's set-up asks sdl12-compat for the standard layout, and every
// control arrives as the handheld's button it stands for.
TEST(VirtualPad, AControllerSDL2KnowsDrivesTheHandheldsButtons)
{
    std::vector<Expect> e;
    press(e, STD_A, "+15", "-15");
    press(e, STD_B, "+13", "-13");
    press(e, STD_X, "+18", "-18");
    press(e, STD_Y, "+18", "-18");
    press(e, STD_BACK, "+9", "-9");
    press(e, STD_GUIDE, "+18", "-18", 400);  // SDL2 sends Guide's release late
    press(e, STD_START, "+8", "-8");
    press(e, STD_LEFT_STICK, "+18", "-18");
    press(e, STD_RIGHT_STICK, "+18", "-18");
    press(e, STD_LEFT_SHOULDER, "+12", "-12");
    press(e, STD_RIGHT_SHOULDER, "+13", "-13");
    press(e, STD_DPAD_UP, "+0", "-0");
    press(e, STD_DPAD_DOWN, "+4", "-4");
    press(e, STD_DPAD_LEFT, "+2", "-2");
    press(e, STD_DPAD_RIGHT, "+6", "-6");
    // The pad's hat: sdl12-compat presents no hat in this layout and SDL2's
    // mapping of a virtual controller leaves it out, so nothing arrives.
    for (int v : {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_CENTERED})
        e.push_back({{'h', 0, v, 20}, ""});
    const Expect axes[] = {
        {{'a', 0, 10000, 20}, ""},  // the left stick, inside the dead zone
        {{'a', 0, 30000, 20}, "+6"},  {{'a', 0, 0, 20}, "-6"},
        {{'a', 0, -30000, 20}, "+2"}, {{'a', 0, 0, 20}, "-2"},
        {{'a', 1, -30000, 20}, "+0"}, {{'a', 1, 0, 20}, "-0"},
        {{'a', 1, 30000, 20}, "+4"},  {{'a', 1, 0, 20}, "-4"},
        {{'a', 2, 30000, 20}, ""},                                // the right stick
        {{'a', 3, -30000, 20}, ""},   {{'a', 4, 30000, 20}, ""},  // the triggers
        {{'a', 5, 30000, 20}, ""},
    };
    e.insert(e.end(), std::begin(axes), std::end(axes));
    check_pad({TYPE_GAMECONTROLLER, 0x045e, 0x028e, 15, 6, 1}, nullptr, "1", "22 7 0", e);
}

// A pad SDL2 does not know, shaped like the handheld's own (19 buttons) with
// a hat: the setting stays off, so the pad is not hidden, its buttons keep
// their numbers and its hat presses the directions.
TEST(VirtualPad, APadSDL2DoesNotKnowKeepsItsRawNumbers)
{
    std::vector<Expect> e;
    for (int b = 0; b < 19; b++) {
        e.push_back({{'b', b, 1, 20}, "+" + std::to_string(b)});
        e.push_back({{'b', b, 0, 20}, "-" + std::to_string(b)});
    }
    const Expect hat[] = {
        {{'h', 0, SDL_HAT_UP, 20}, "+0"},       {{'h', 0, SDL_HAT_RIGHT, 20}, "-0 +6"},
        {{'h', 0, SDL_HAT_DOWN, 20}, "-6 +4"},  {{'h', 0, SDL_HAT_LEFT, 20}, "-4 +2"},
        {{'h', 0, SDL_HAT_CENTERED, 20}, "-2"},
    };
    e.insert(e.end(), std::begin(hat), std::end(hat));
    check_pad({TYPE_UNKNOWN, 0x1234, 0x5678, 19, 0, 1}, nullptr, "unset", "19 0 1", e);
}

// The player's own SDL12COMPAT_USE_GAME_CONTROLLERS wins: 0 keeps a known
// controller raw (SDL2's raw numbers, A is button 0); 1 hides a pad SDL2
// does not know, which is why the game never sets it for such a pad.
TEST(VirtualPad, ThePlayersOwnSettingWins)
{
    check_pad({TYPE_GAMECONTROLLER, 0x045e, 0x028e, 15, 6, 1}, "0", "0", "15 6 1",
              {{{'b', 0, 1, 20}, "+0"}, {{'b', 0, 0, 20}, "-0"}, {{'a', 2, 30000, 20}, "axis2=30000"}});
    check_pad({TYPE_UNKNOWN, 0x1234, 0x5678, 19, 0, 1}, "1", "1", "-1 -1 -1", {{{'b', 15, 1, 20}, ""}});
}
