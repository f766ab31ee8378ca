// hiscore_fuzz.cpp -- libFuzzer target for the high-score file and the leaderboard
//
// Each input becomes brax-hiscore.dat in a scratch working directory (on
// tmpfs when there is one: a short file makes the loader save the
// defaults, with an fsync every time). load_high_scores then reads it as
// at start-up, and the leaderboard draws the table as the attract cycle
// does, under SDL's dummy video driver and the scripted clock (so its
// flip never waits).
//
// Besides the sanitizers, each run checks what the loader promises: a
// file of 80 bytes or more is the table (its first 80 bytes, the rest
// ignored); a shorter one is replaced by the default table, on disk and
// in memory.
#include "frontend/hiscore.h"
#include "frontend/leaderboard.h"
#include "gfx/font.h"
#include "gfx/surface.h"
#include "platform/sys.h"

#include <SDL/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#ifndef BRAX_SOURCE_DIR
#error "BRAX_SOURCE_DIR (the repository root, where data/ is) must be defined"
#endif

namespace {

constexpr size_t TABLE_BYTES = sizeof(HighScoreTable);

std::string scratch;  // the working directory of the run

// The default table as the loader writes it, read back once at start-up.
HighScoreTable defaults{};

void remove_scratch()
{
    if (scratch.empty())
        return;
    unlink((scratch + "/" + HIGH_SCORE_FILE).c_str());
    unlink((scratch + "/brax-hiscore.dat.tmp").c_str());
    unlink((scratch + "/data").c_str());
    rmdir(scratch.c_str());
}

void make_scratch()
{
    char in_memory[] = "/dev/shm/brax-hiscore-fuzz-XXXXXX";
    char on_disk[] = "/tmp/brax-hiscore-fuzz-XXXXXX";
    const char* made = mkdtemp(in_memory);
    if (!made)
        made = mkdtemp(on_disk);
    if (!made)
        std::abort();
    scratch = made;
    const std::string data = std::string(BRAX_SOURCE_DIR) + "/data";
    if (symlink(data.c_str(), (scratch + "/data").c_str()) != 0 || chdir(made) != 0)
        std::abort();
    std::atexit(remove_scratch);
}

// libFuzzer reads its paths only after LLVMFuzzerInitialize, which moves
// into the scratch directory: the corpus directories and files and the
// path flags given relative to where the fuzzer was started are made
// absolute first.
bool is_path_flag(const std::string& arg, size_t* value)
{
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
        if (arg.rfind(flag, 0) == 0) {
            *value = std::strlen(flag);
            return true;
        }
    }
    return false;
}

void make_paths_absolute(int argc, char** argv)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::abort();
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        size_t value = 0;
        if (!is_path_flag(arg, &value) && arg[0] == '-')
            continue;
        if (value >= arg.size() || arg[value] == '/')
            continue;
        const std::string absolute = arg.substr(0, value) + cwd + "/" + arg.substr(value);
        argv[i] = strdup(absolute.c_str());  // kept for the whole run
    }
}

bool write_input(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(HIGH_SCORE_FILE, "wb");
    if (!file)
        return false;
    bool whole = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

bool file_holds(const HighScoreTable& table)
{
    HighScoreTable on_disk{};
    FILE* file = std::fopen(HIGH_SCORE_FILE, "rb");
    if (!file)
        return false;
    size_t n = std::fread(on_disk.data(), 1, TABLE_BYTES + 1, file);
    std::fclose(file);
    return n == TABLE_BYTES && std::memcmp(&on_disk, &table, TABLE_BYTES) == 0;
}

}  // namespace

// The loader's progress lines go to stdout, its refusals to stderr: stdout
// is sent to /dev/null here, stderr is closed by -close_fd_mask=2 (make
// fuzz passes it), so that libFuzzer's own lines stay readable.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    make_paths_absolute(*argc, *argv);
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        std::abort();
    screen = sys_set_video_mode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_SWSURFACE);
    if (!screen)
        std::abort();
    make_scratch();
    load_fonts();
    if (!normal_font || !write_default_high_scores() || !read_high_scores(defaults))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!write_input(data, size))
        std::abort();

    // The table as at program start, before anything is loaded.
    high_scores = HighScoreTable{};
    load_high_scores();

    if (size >= TABLE_BYTES) {
        if (std::memcmp(&high_scores, data, TABLE_BYTES) != 0)
            std::abort();  // a whole file is not the table
    } else if (std::memcmp(&high_scores, &defaults, TABLE_BYTES) != 0 || !file_holds(defaults)) {
        std::abort();  // a short file was not replaced by the defaults
    }

    // The leaderboard formats and draws every row; a copy on the heap of
    // exactly one table's size, so that a row read past the table shows.
    auto* table = new HighScoreTable(high_scores);
    if (show_leaderboard(screen, *table, LEADERBOARD_SHOW) != 0)
        std::abort();
    delete table;
    return 0;
}
