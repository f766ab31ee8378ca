// sys_script.cpp -- the headless platform backend: virtual clock, scripted input
//
// Tests and tools link this instead of sys_sdl.cpp. SDL still draws (under
// its dummy video driver) and mixes (dummy audio), but time, events and
// keys come from the script of script.h, so a run is deterministic and
// takes milliseconds.
#include "platform/script.h"
#include "platform/script_events.h"
#include "platform/ending.h"
#include "platform/sys.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

struct ScriptedEvent {
    uint32_t at_ms;
    SDL_Event event;
};

uint32_t now_ms = 0;
uint32_t flip_cost_ms = 0;
uint32_t time_limit_ms = 0;
int time_limit_status = 97;
// Clock readings since the clock last moved: a loop that keeps reading a
// clock that never moves waits on nothing and would spin forever.
constexpr uint32_t STALL_READINGS = 1000000;
constexpr int STALL_STATUS = 97;
uint32_t readings_at = 0;
uint32_t readings = 0;
int flips = 0;
uint32_t last_flip_ms = 0;
bool refuse_video_mode = false;
void (*flip_hook)(SDL_Surface*) = nullptr;
constexpr PadShape NO_PAD = {-1, -1, -1};
PadShape pad_shape = NO_PAD;

// A test's launcher (script_set_launcher); empty for the game's. Plain
// arrays: the exit's watchdog may read them while the exit destroys the
// program's objects.
constexpr size_t LAUNCHER_NAME_BYTES = 512;
char launcher_dir[LAUNCHER_NAME_BYTES];
char launcher_path[LAUNCHER_NAME_BYTES];

void set_launcher(const char* dir, const char* path)
{
    std::snprintf(launcher_dir, sizeof launcher_dir, "%s", dir);
    std::snprintf(launcher_path, sizeof launcher_path, "%s", path);
}

std::deque<ScriptedEvent> scripted;  // in due order
std::deque<SDL_Event> pending;       // due, not yet polled
std::array<uint8_t, SDLK_LAST> keys{};

bool due(uint32_t at) { return static_cast<int32_t>(now_ms - at) >= 0; }

// SDL's pump: moves every due event to the pending queue and applies key
// events to the key state at that moment.
void pump()
{
    while (!scripted.empty() && due(scripted.front().at_ms)) {
        const SDL_Event& e = scripted.front().event;
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
            keys[e.key.keysym.sym] = e.type == SDL_KEYDOWN;
        pending.push_back(e);
        scripted.pop_front();
    }
}

// Ends the run with status, saying why on stderr unless status is 0 (a
// planned end: the replay tool's last moment).
[[noreturn]] void end_run(const char* why, int status)
{
    if (status != 0)
        std::fprintf(stderr, "\nscripted clock: %s (time limit %u ms); exiting with status %d\n", why,
                     time_limit_ms, status);
    std::exit(status);
}

void check_time_limit()
{
    if (time_limit_ms != 0 && static_cast<int32_t>(now_ms - time_limit_ms) > 0)
        end_run("the clock passed its time limit: a screen or game that did not return", time_limit_status);
}

// A stall is never planned: it fails even where the limit itself ends
// the run with 0.
void check_stall()
{
    if (readings_at != now_ms) {
        readings_at = now_ms;
        readings = 0;
    }
    if (time_limit_ms != 0 && ++readings > STALL_READINGS)
        end_run("the clock was read a million times without moving: a loop that never waits",
                time_limit_status != 0 ? time_limit_status : STALL_STATUS);
}

}  // namespace

// ---- the backend ------------------------------------------------------

uint32_t sys_ticks()
{
    check_stall();
    return now_ms;
}

void sys_delay(uint32_t ms)
{
    now_ms += ms;
    check_time_limit();
    end_if_requested();
}

int sys_poll_event(SDL_Event* event)
{
    end_if_requested();
    pump();
    if (pending.empty())
        return 0;
    if (event)
        *event = pending.front();
    pending.pop_front();
    return 1;
}

const uint8_t* sys_key_state()
{
    pump();
    return keys.data();
}

SDL_Surface* sys_set_video_mode(int width, int height, int bpp, uint32_t flags)
{
    if (refuse_video_mode) {
        SDL_SetError("scripted refusal of %dx%dx%d", width, height, bpp);
        return nullptr;
    }
    return SDL_SetVideoMode(width, height, bpp, flags);
}

PadShape sys_pad_shape() { return pad_shape; }

// Empty until a test names one: then the game's.
Launcher sys_launcher()
{
    if (launcher_path[0] == '\0')
        return {LAUNCHER_DIR, LAUNCHER_PATH};
    return {launcher_dir, launcher_path};
}

void sys_pad_setup() {}

// Every frame is flipped: the tests and tools watch each one.
bool sys_skips_unchanged_frames() { return false; }

void sys_flip_unchanged() { end_if_requested(); }

int sys_flip(SDL_Surface* surface)
{
    int result = SDL_Flip(surface);
    if (flip_hook)
        flip_hook(surface);
    flips++;
    now_ms += flip_cost_ms;
    last_flip_ms = now_ms;
    check_time_limit();
    // After the hook: a signal a test raises there ends the run here.
    end_if_requested();
    return result;
}

// ---- the script -------------------------------------------------------

void script_reset(uint32_t start_ms)
{
    now_ms = start_ms;
    flip_cost_ms = 0;
    time_limit_ms = 0;
    time_limit_status = 97;
    readings = 0;
    flips = 0;
    last_flip_ms = 0;
    refuse_video_mode = false;
    flip_hook = nullptr;
    scripted.clear();
    pending.clear();
    keys.fill(0);
    pad_shape = NO_PAD;
    launcher_dir[0] = '\0';
    launcher_path[0] = '\0';
}

uint32_t script_now() { return now_ms; }

void script_advance(uint32_t ms) { now_ms += ms; }

void script_event(uint32_t at_ms, const SDL_Event& event)
{
    // Keep the timeline in order; equal times keep their scripting order.
    auto it = scripted.end();
    while (it != scripted.begin() && static_cast<int32_t>((it - 1)->at_ms - at_ms) > 0)
        --it;
    scripted.insert(it, ScriptedEvent{at_ms, event});
}

void script_key(uint32_t at_ms, SDLKey key, bool down) { script_event(at_ms, key_event(key, down)); }

void script_button(uint32_t at_ms, int button, bool down) { script_event(at_ms, button_event(button, down)); }

void script_quit(uint32_t at_ms) { script_event(at_ms, quit_event()); }

void script_hat(uint32_t at_ms, uint8_t value, int hat) { script_event(at_ms, hat_event(value, hat)); }

void script_axis(uint32_t at_ms, int axis, int16_t value) { script_event(at_ms, axis_event(axis, value)); }

void script_pad(int buttons, int axes, int hats) { pad_shape = {buttons, axes, hats}; }

void script_hold_key(SDLKey key, bool held) { keys[key] = held; }

int script_pending() { return static_cast<int>(scripted.size() + pending.size()); }

void script_set_flip_cost(uint32_t ms) { flip_cost_ms = ms; }

int script_flips() { return flips; }

uint32_t script_last_flip_ms() { return last_flip_ms; }

void script_on_flip(void (*hook)(SDL_Surface*)) { flip_hook = hook; }

void script_refuse_video_mode(bool refuse) { refuse_video_mode = refuse; }

void script_set_launcher(const char* dir, const char* path) { set_launcher(dir, path); }

void script_set_time_limit(uint32_t limit_ms, int status)
{
    time_limit_ms = limit_ms;
    time_limit_status = status;
}
