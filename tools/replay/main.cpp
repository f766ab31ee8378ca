// main.cpp -- brax-replay: the whole program on the virtual clock, driven
// by a script of timed input, ending with a digest of what it did
//
//   brax-replay [--dir DIR] [--fresh] [--shot-scale N] SCRIPT
//   brax-replay [--dir DIR] [--fresh] --record-autopilot OUT --goal clear|lose
//               [--then TAIL] LEAD-IN
//
// The script's grammar is in replay_script.h and docs/replays.md.
// The program runs exactly as the game does (run_program), headless; the
// digest goes to stdout after everything the game prints, below the line
// "== digest ==".
#include "frames.h"
#include "recorder.h"
#include "replay.h"
#include "replay_script.h"
#include "run_dir.h"

#include "frontend/hiscore.h"
#include "game/world.h"
#include "platform/script.h"
#include "program.h"
#include "platform/pad.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

static_assert(sizeof(GameState) ==
                  sizeof(int32_t) * (5 + 14 * (1 + BULLET_SLOTS + ALIEN_SLOTS + POWER_ITEM_SLOTS)),
              "GameState is int32 fields only; its hash covers no padding");

namespace {

// A run without an end line stops this long after its last action.
constexpr uint32_t DEFAULT_TAIL_MS = 60000;
// While the autopilot records, the run gives up this long after the
// lead-in's last action if the goal is never met.
constexpr uint32_t RECORD_GIVE_UP_MS = 30 * 60 * 1000;

struct Shot {
    Action action;
    int frame = 0;        // the flip it took, from 1
    uint64_t pixels = 0;  // hash of the frame's pixels
    bool taken = false;
};

struct Run {
    std::vector<Shot> shots;  // in time order once the run starts
    size_t next_shot = 0;
    uint32_t end_ms = 0;
    bool has_end = false;
    uint64_t video = FNV_OFFSET;  // every flipped frame, in order
    bool returned = false;        // run_program came back (Quit)
    bool recording = false;
    bool failed = false;  // a shot could not be written
    int shot_scale = 1;   // each screen pixel a square this wide in a shot
};
Run run;

void on_flip(SDL_Surface* surface)
{
    run.video = hash_pixels(surface, run.video);
    const int frame = script_flips() + 1;  // counted after the hook
    // First, so that a shot the goal's tail puts at this very moment is
    // taken from this frame, as the replay of the recording takes it.
    if (run.recording)
        record_frame();
    while (run.next_shot < run.shots.size() && script_now() >= run.shots[run.next_shot].action.at_ms) {
        Shot& s = run.shots[run.next_shot++];
        s.frame = frame;
        s.pixels = hash_pixels(surface);
        s.taken = write_png(surface, s.action.path, run.shot_scale);
        run.failed |= !s.taken;
    }
}

std::string printable(const char* name)
{
    std::string s;
    for (int i = 0; i < 4 && name[i]; i++)
        s += (name[i] >= 32 && name[i] < 127) ? name[i] : '?';
    return s;
}

// Runs from exit, after the game's exit handler (registered later, so
// run earlier): the world and the table stay readable after SDL is down.
void print_digest()
{
    const uint32_t now = script_now();
    const char* ended = run.returned                        ? "program quit"
                        : (run.has_end && now > run.end_ms) ? "script end"
                                                            : "program exit";
    std::printf("== digest ==\n");
    std::printf("ended: %s\n", ended);
    std::printf("time: %u\n", now);
    std::printf("frames: %d\n", script_flips());
    std::printf("level: %d\nlives: %d\nscore: %d\n", static_cast<int>(game.level),
                static_cast<int>(game.lives), static_cast<int>(game.score));
    std::printf("state: %016llx\n", static_cast<unsigned long long>(fnv1a64(&game, sizeof game)));
    std::printf("video: %016llx\n", static_cast<unsigned long long>(run.video));
    for (const Shot& s : run.shots) {
        if (s.taken)
            std::printf("shot: %u %s frame %d pixels %016llx\n", s.action.at_ms, s.action.path.c_str(),
                        s.frame, static_cast<unsigned long long>(s.pixels));
        else
            std::printf("shot: %u %s not taken\n", s.action.at_ms, s.action.path.c_str());
    }
    std::printf("high scores:\n");
    for (int i = 0; i < HIGH_SCORE_ROWS; i++)
        std::printf("%2d %-3s %d\n", i + 1, printable(high_scores[i].name).c_str(),
                    static_cast<int>(high_scores[i].score));
    std::printf("== end of digest ==\n");
    std::fflush(stdout);

    bool missing = std::any_of(run.shots.begin(), run.shots.end(), [](const Shot& s) { return !s.taken; });
    if (missing)
        std::fprintf(stderr, "brax-replay: a shot was not taken: no frame was flipped after its time\n");
    if (run.recording && !recording_done())
        std::fprintf(stderr, "brax-replay: the autopilot did not reach its goal; nothing recorded\n");
    if (missing || run.failed || (run.recording && !recording_done())) {
        std::fflush(stderr);
        std::_Exit(3);
    }
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: brax-replay [--dir DIR] [--fresh] [--shot-scale N] SCRIPT\n"
        "       brax-replay [--dir DIR] [--fresh] --record-autopilot OUT --goal clear|lose\n"
        "                   [--then TAIL] LEAD-IN\n"
        "  --dir DIR         run in DIR (made if missing, with data linked, or copied, from ./data)\n"
        "  --fresh           start from the default high-score table\n"
        "  --shot-scale N    screenshots N times the screen's size, square pixels (1 to %d)\n",
        MAX_SHOT_SCALE);
    return 2;
}

// Makes dir (and its parents), links dir/data to the data tree of the
// current directory (or copies it, where links cannot be made: Windows
// without the right to make them) unless dir has a data of its own, and
// enters dir.
bool enter_run_dir(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path data = fs::current_path(error) / "data";
    if (error || !fs::is_directory(data)) {
        std::fprintf(stderr, "brax-replay: no data directory in %s\n",
                     fs::current_path(error).string().c_str());
        return false;
    }
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "brax-replay: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    const fs::path link = fs::path(dir) / "data";
    if (!fs::exists(fs::symlink_status(link)) && !link_or_copy_folder(data, link, error)) {
        std::fprintf(stderr, "brax-replay: cannot link %s: %s\n", link.string().c_str(),
                     error.message().c_str());
        return false;
    }
    fs::current_path(dir, error);
    if (error) {
        std::fprintf(stderr, "brax-replay: cannot enter %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

static_assert(MAX_SHOT_SCALE <= 9, "the scale is read as one digit");

// "1" to MAX_SHOT_SCALE as a whole number, nothing else.
bool parse_shot_scale(const std::string& text, int& scale)
{
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + MAX_SHOT_SCALE)
        return false;
    scale = text[0] - '0';
    return true;
}

uint32_t last_time(const std::vector<Action>& actions)
{
    uint32_t last = 0;
    for (const Action& a : actions)
        last = std::max(last, a.at_ms);
    return last;
}

}  // namespace

void schedule_action(const Action& a)
{
    switch (a.kind) {
    case ActionKind::Key:
        script_key(a.at_ms, static_cast<SDLKey>(a.code), a.down);
        break;
    case ActionKind::Button:
        script_button(a.at_ms, a.code, a.down);
        break;
    case ActionKind::Quit:
        script_quit(a.at_ms);
        break;
    case ActionKind::Shot: {
        Shot s;
        s.action = a;
        // Shots are kept in time order; the hook has taken those before now.
        auto at = std::upper_bound(run.shots.begin() + static_cast<long>(run.next_shot), run.shots.end(),
                                   a.at_ms, [](uint32_t t, const Shot& x) { return t < x.action.at_ms; });
        run.shots.insert(at, s);
        break;
    }
    case ActionKind::End:
        // The first end reached stops the run.
        if (!run.has_end || a.at_ms < run.end_ms)
            run.end_ms = a.at_ms;
        run.has_end = true;
        script_set_time_limit(run.end_ms, 0);
        break;
    }
}

int main(int argc, char** argv)
{
    std::string dir, script_file, record_out, goal_word, tail_file;
    bool fresh = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--dir") {
            if (!value(dir))
                return usage();
        } else if (arg == "--fresh") {
            fresh = true;
        } else if (arg == "--shot-scale") {
            std::string n;
            if (!value(n) || !parse_shot_scale(n, run.shot_scale))
                return usage();
        } else if (arg == "--record-autopilot") {
            if (!value(record_out))
                return usage();
        } else if (arg == "--goal") {
            if (!value(goal_word))
                return usage();
        } else if (arg == "--then") {
            if (!value(tail_file))
                return usage();
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else if (script_file.empty()) {
            script_file = arg;
        } else {
            return usage();
        }
    }
    PilotGoal goal = PilotGoal::Clear;
    if (script_file.empty() || (record_out.empty() != goal_word.empty()) ||
        (!goal_word.empty() && !parse_goal(goal_word, goal)) || (!tail_file.empty() && record_out.empty()))
        return usage();

    // Every file named on the command line is read before the run moves
    // into its directory.
    std::vector<Action> actions, tail;
    std::string error;
    if (!read_script(script_file, actions, error) ||
        (!tail_file.empty() && !read_script(tail_file, tail, error))) {
        std::fprintf(stderr, "brax-replay: %s\n", error.c_str());
        return 2;
    }
    if (!record_out.empty() &&
        std::none_of(tail.begin(), tail.end(), [](const Action& a) { return a.kind == ActionKind::End; })) {
        Action end;
        end.at_ms = last_time(tail) + DEFAULT_TAIL_MS;
        tail.push_back(end);
    }
    if (!record_out.empty() && std::filesystem::path(record_out).is_relative()) {
        std::error_code error;
        record_out = (std::filesystem::current_path(error) / record_out).string();
    }
    if (!dir.empty() && !enter_run_dir(dir))
        return 2;
    if (fresh && std::remove(HIGH_SCORE_FILE) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "brax-replay: cannot remove %s: %s\n", HIGH_SCORE_FILE, std::strerror(errno));
        return 2;
    }
    set_env_default("SDL_VIDEODRIVER", "dummy");
    set_env_default("SDL_AUDIODRIVER", "dummy");

    script_reset(0);

    pad_reset();
    for (const Action& a : actions)
        if (record_out.empty() || a.kind != ActionKind::End)
            schedule_action(a);
    if (!record_out.empty()) {
        run.recording = true;
        std::string description = "goal " + goal_word + ", lead-in " + script_file +
                                  (tail_file.empty() ? "" : ", tail " + tail_file);
        start_recording(goal, actions, tail, record_out, description);
        // Until the goal: the lead-in's end, if any, else a long give-up.
        Action give_up;
        give_up.kind = ActionKind::End;
        give_up.at_ms = last_time(actions) + RECORD_GIVE_UP_MS;
        for (const Action& a : actions)
            if (a.kind == ActionKind::End)
                give_up.at_ms = a.at_ms;
        script_set_time_limit(give_up.at_ms, 0);
        run.has_end = true;
        run.end_ms = give_up.at_ms;
    } else if (!run.has_end) {
        Action end;
        end.kind = ActionKind::End;
        end.at_ms = last_time(actions) + DEFAULT_TAIL_MS;
        schedule_action(end);
    }
    script_on_flip(on_flip);

    // Registered before the game's exit handler, so it runs after it.
    std::atexit(print_digest);
    int status = run_program();
    run.returned = true;
    return status;
}
