// headless.cpp -- shared test support: headless SDL, scratch directories, children
#include "support/headless.h"
#include "gfx/surface.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Gives tests a repeatable environment: SDL on dummy drivers with a scripted clock, a temporary
// working directory, child processes with captured output, and small surface and file helpers. SDL
// and the display are set up once and kept for the whole process, while the script and its time
// limit start afresh on each start_headless call. ScratchDir changes the working directory of the
// process, so nested objects must end in reverse order.
void start_headless(uint32_t start_ms)
{
    static bool up = false;
    if (!up) {
        // The final 0 keeps a driver already set in the environment. This must precede SDL_Init,
        // which reads these variables.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        up = true;
    }
    script_reset(start_ms);
    // The limit is a point on the scripted clock, not a duration: a start at 1000 gives 121000.
    script_set_time_limit(start_ms + TEST_TIME_LIMIT_MS);
    if (!screen) {
        screen = sys_set_video_mode(320, 240, 16, SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
    }
}

ScratchDir::ScratchDir()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        previous_ = cwd;
    char tmpl[] = "/tmp/brax-test-XXXXXX";
    // mkdtemp replaces the X characters in tmpl itself, hence the writable array.
    char* made = mkdtemp(tmpl);
    if (!made)
        ADD_FAILURE() << "mkdtemp failed";
    dir_ = made ? made : "/tmp";
    // The link target is absolute, so it still resolves after the chdir below.
    std::string data = previous_ + "/data";
    if (symlink(data.c_str(), (dir_ + "/data").c_str()) != 0)
        ADD_FAILURE() << "cannot link " << data;
    if (chdir(dir_.c_str()) != 0)
        ADD_FAILURE() << "cannot enter " << dir_;
}

ScratchDir::~ScratchDir()
{
    // Step out first, so that the process is not left in a deleted directory.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0)
        std::perror("chdir back");
    std::string cmd = "rm -rf '" + dir_ + "'";
    // Only a directory with our prefix is deleted; the /tmp fallback from a failed mkdtemp never
    // is. rm removes the data link without following it.
    if (dir_.rfind("/tmp/brax-test-", 0) == 0 && std::system(cmd.c_str()) != 0)
        std::perror("rm scratch");
}

static std::string slurp_fd(int fd)
{
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        all.append(buf, static_cast<size_t>(n));
    return all;
}

// The body works on a copy of the process, so its changes to globals are lost to the caller; only
// the status and the captured text come back.
ChildResult run_in_child(const std::function<void()>& body)
{
    ChildResult result;
    // Without this flush the child would inherit pending output and write it a second time into
    // its capture files.
    std::fflush(nullptr);
    char out_tmpl[] = "/tmp/brax-out-XXXXXX";
    char err_tmpl[] = "/tmp/brax-err-XXXXXX";
    int out_fd = mkstemp(out_tmpl);
    int err_fd = mkstemp(err_tmpl);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        body();
        // exit, unlike _exit, flushes stdio, so buffered output reaches the files.
        std::exit(0);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.exited = WIFEXITED(wstatus);
    // Death by a signal is stored as a negative number, such as -11 for signal 11.
    result.status = result.exited ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    // Parent and child share the file offsets, which now stand at the end of the output.
    lseek(out_fd, 0, SEEK_SET);
    lseek(err_fd, 0, SEEK_SET);
    result.out = slurp_fd(out_fd);
    result.err = slurp_fd(err_fd);
    close(out_fd);
    close(err_fd);
    unlink(out_tmpl);
    unlink(err_tmpl);
    return result;
}

SDL_Surface* make_rgba_surface(int w, int h, uint32_t rgba_bytes)
{
    // With these masks a little-endian machine stores the bytes as R, G, B, A.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000);
    if (s)
        SDL_FillRect(s, nullptr, rgba_bytes);
    return s;
}

void put_pixel32(SDL_Surface* surface, int x, int y, uint32_t value)
{
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    // The row is found in bytes through pitch, then x counts whole 4-byte pixels.
    reinterpret_cast<uint32_t*>(row)[x] = value;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A file that cannot be opened gives the same empty string as an empty file.
    return all.str();
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
