// test_ending.cpp -- the real game under a virtual X server, ended from
// outside: its display dies, or it is sent SIGTERM, SIGHUP or SIGINT
//
// Each case starts the game itself (the sanitizer build of `brax`, on SDL's
// X11 driver) in a scratch folder with a table of its own, lets it reach a
// screen, acts, and gives it five seconds to end. The game reads its table
// just before the intro, whose first picture fades in over 2 s: the fade
// is reached by time from there; the title by its music, which the game
// loads (and says so on stdout) as the title's wait begins.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "frontend/hiscore.h"
#include "support/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Time after the table is read: well inside the first picture's fade-in.
constexpr int IN_THE_FADE_MS = 700;
// The longest the game may take, on a loaded machine, to reach each step:
// its table read, its title (about 6 s on a quiet one).
constexpr int TABLE_READ_WITHIN_MS = 60000;
constexpr int TITLE_WITHIN_MS = 120000;
// What the game prints when the title's music is loaded.
constexpr const char* TITLE_MUSIC_LINE = "Loaded data/music/spar.ogg\n";
// The longest the game may take to end once told to, or once its display died.
constexpr int END_WITHIN_MS = 5000;

// What a child should start with, whatever the test runner was given: no
// signal ignored or blocked (a shell's background job ignores SIGINT).
void default_signals()
{
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGALRM, SIGPIPE})
        std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

int ms_since(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// How a process ended: see ChildResult.
struct Ending {
    bool ended = false;   // within the time given
    bool exited = false;  // through exit (else a signal)
    int status = -1;      // exit status, or the negated signal
    int took_ms = 0;
};

// Waits up to within_ms for pid to end; kills it when it does not, so that
// a regression fails in seconds instead of leaving a process behind.
Ending wait_for_end(pid_t pid, int within_ms)
{
    Ending e;
    const Clock::time_point start = Clock::now();
    int wstatus = 0;
    for (;;) {
        pid_t got = waitpid(pid, &wstatus, WNOHANG);
        if (got == pid) {
            e.ended = true;
            break;
        }
        if (got < 0 || ms_since(start) > within_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    e.took_ms = ms_since(start);
    e.exited = WIFEXITED(wstatus);
    e.status = e.exited ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    return e;
}

bool still_running(pid_t pid)
{
    int wstatus = 0;
    return waitpid(pid, &wstatus, WNOHANG) == 0;
}

// A virtual X server of its own, on the first free display number.
class VirtualDisplay {
  public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            default_signals();
            int log = open("xvfb.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(log, 1);
            dup2(log, 2);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a server resets when its last client leaves (SDL
            // opens and closes a first connection to probe it), and a reset
            // writes the display number again.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-ac", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // It writes its display number once it listens.
        pollfd ready = {fds[0], POLLIN, 0};
        char number[16] = {};
        if (poll(&ready, 1, 60000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            name_ = std::string(":") + std::to_string(std::atoi(number));
        number_pipe_ = fds[0];
    }
    ~VirtualDisplay()
    {
        kill_now();
        close(number_pipe_);
    }

    const std::string& name() const { return name_; }  // empty when it did not start
    void kill_now()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int number_pipe_ = -1;  // open while the server runs: it may write again
    std::string name_;
};

// The game, started in the current (scratch) folder on display.
class RunningGame {
  public:
    RunningGame(const char* game, const std::string& display)
    {
        watch_ = inotify_init1(IN_CLOEXEC);
        if (watch_ >= 0)
            inotify_add_watch(watch_, ".", IN_CLOSE_NOWRITE);
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            default_signals();
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // What these runs check is how the game ends; a leak check of
            // the X libraries at its exit would only slow that down.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            int out = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            execl(game, game, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningGame()
    {
        if (pid_ > 0 && still_running(pid_)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (watch_ >= 0)
            close(watch_);
    }

    pid_t pid() const { return pid_; }

    // Waits until the game has read its table (its last step before the
    // intro); false after TABLE_READ_WITHIN_MS.
    bool table_read()
    {
        const Clock::time_point start = Clock::now();
        alignas(inotify_event) char events[4096];
        while (ms_since(start) < TABLE_READ_WITHIN_MS) {
            pollfd ready = {watch_, POLLIN, 0};
            if (poll(&ready, 1, 100) != 1)
                continue;
            ssize_t n = read(watch_, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && std::strcmp(e->name, HIGH_SCORE_FILE) == 0)
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
    int watch_ = -1;
};

// The game to run, or null (the test then says why it skips).
const char* game_program()
{
    const char* game = std::getenv("BRAX_GAME");
    return game && *game ? game : nullptr;
}

// A table of the player's own, which nothing in these runs may change.
std::string own_table()
{
    HighScoreTable table{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::snprintf(table[i].name, sizeof table[i].name, "P%02d", i);
        table[i].score = 5000 - 100 * i;
    }
    return std::string(reinterpret_cast<const char*>(table.data()), sizeof table);
}

struct Moment {
    const char* where;
    int after_ms;  // after the table is read; 0: once the title's music is loaded
};
constexpr Moment MOMENTS[] = {{"in the intro's fade", IN_THE_FADE_MS}, {"at the title", 0}};

// Waits, once the game has read its table, until it is at the moment m
// (game.log is its output); false when it is not there in time or has
// ended.
bool reach(const Moment& m, pid_t game)
{
    if (m.after_ms > 0) {
        std::this_thread::sleep_for(milliseconds(m.after_ms));
        return true;
    }
    const Clock::time_point start = Clock::now();
    while (read_file("game.log").find(TITLE_MUSIC_LINE) == std::string::npos) {
        if (ms_since(start) > TITLE_WITHIN_MS || !still_running(game))
            return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

}  // namespace

class RealGame : public ::testing::Test {
  protected:
    void SetUp() override
    {
        game = game_program();
        if (!game)
            GTEST_SKIP() << "BRAX_GAME is not set: the game runs under emulation in this build, where "
                            "the five-second limits would measure the emulator";
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, own_table()));
    }

    const char* game = nullptr;
    ScratchDir scratch;
};

TEST_F(RealGame, ADisplayThatDiesEndsTheGameWithinFiveSecondsWithXlibsStatus)
{
    for (const Moment& m : MOMENTS) {
        SCOPED_TRACE(m.where);
        VirtualDisplay display;
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        RunningGame run(game, display.name());
        ASSERT_TRUE(run.table_read())
            << display.name() << ": " << read_file("game.log") << read_file("xvfb.log");
        ASSERT_TRUE(reach(m, run.pid())) << "not " << m.where << " in time\n" << read_file("game.log");
        ASSERT_TRUE(still_running(run.pid())) << read_file("game.log");

        display.kill_now();
        Ending e = wait_for_end(run.pid(), END_WITHIN_MS);
        EXPECT_TRUE(e.ended) << "still running " << END_WITHIN_MS << " ms after its display died\n"
                             << read_file("game.log");
        // Xlib ends a client that lost its display with exit(1).
        EXPECT_TRUE(e.exited) << "ended by signal " << -e.status;
        EXPECT_EQ(e.status, 1) << read_file("game.log");
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), own_table());
    }
}

TEST_F(RealGame, TerminationSignalsEndItThroughTheExitHandlerWithTheTableIntact)
{
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        for (const Moment& m : MOMENTS) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " " + m.where);
            RunningGame run(game, display.name());
            ASSERT_TRUE(run.table_read())
                << display.name() << ": " << read_file("game.log") << read_file("xvfb.log");
            ASSERT_TRUE(reach(m, run.pid())) << "not " << m.where << " in time\n" << read_file("game.log");
            ASSERT_TRUE(still_running(run.pid())) << read_file("game.log");

            kill(run.pid(), sig);
            Ending e = wait_for_end(run.pid(), END_WITHIN_MS);
            EXPECT_TRUE(e.ended) << "still running " << END_WITHIN_MS << " ms after the signal\n"
                                 << read_file("game.log");
            EXPECT_TRUE(e.exited) << "ended by the signal itself, not through exit";
            EXPECT_EQ(e.status, (-sig) & 255) << "exit(-signal): 241, 255, 254\n" << read_file("game.log");
            EXPECT_EQ(read_file(HIGH_SCORE_FILE), own_table());
            EXPECT_NE(access("brax-hiscore.dat.tmp", F_OK), 0);
        }
    }
}
