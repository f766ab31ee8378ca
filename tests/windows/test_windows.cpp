// test_windows.cpp -- the Windows platform: the save's replace in one step, crashes, console events,
// the exit's watchdog
//
// Built for Windows only and run under Wine; the crash and the watchdog
// run in a child process (GoogleTest's death tests start one with
// CreateProcess there). The save's own calls of Windows are recorded by
// file_calls_win.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frontend/hiscore.h"
#include "platform/ending.h"
#include "platform/ending_win.h"
#include "platform/save_faults.h"
#include "platform/sys.h"
#include "support/headless.h"
#include "support/table_support.h"
#include "windows/file_calls_win.h"

namespace {

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Opens the table as another program would, letting others share it as
// share says; the caller closes the handle.
HANDLE hold_open(DWORD share)
{
    return CreateFileA(HIGH_SCORE_FILE, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

struct SaveFixture : ::testing::Test {
    ScratchDir dir;
    void SetUp() override
    {
        save_fault = SaveStep::None;
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1000))));
    }
    void TearDown() override { save_fault = SaveStep::None; }
};

using Save = SaveFixture;

}  // namespace

TEST_F(Save, ReplacesTheTableInOneStepAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(write_high_scores(sample_table(2000)));
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(2000)));
    EXPECT_EQ(logged_steps(),
              (std::vector<SaveStep>{SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Rename}));
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST_F(Save, AFirstSaveMakesTheEightyByteTable)
{
    ASSERT_TRUE(DeleteFileA(HIGH_SCORE_FILE));
    ASSERT_TRUE(write_default_high_scores());
    EXPECT_EQ(read_file(HIGH_SCORE_FILE).size(), static_cast<size_t>(HIGH_SCORE_FILE_SIZE));
}

// Another program holding the table open: without the right to delete it
// the replace is refused, tried again for about a second, and the old
// table stays whole. With every sharing right Windows 10 lets the replace
// through, older Windows and Wine refuse it: either way the table is the
// old or the new one whole, as the save's result says.
TEST_F(Save, ATableHeldOpenByAnotherHandle)
{
    struct Case {
        const char* what;
        DWORD share;
        bool may_save;
    };
    const Case cases[] = {
        {"read, write and delete shared", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
        {"read shared only", FILE_SHARE_READ, false},
        {"nothing shared", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1000))));
        HANDLE holder = hold_open(c.share);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        const bool saved = write_high_scores(sample_table(3000));
        CloseHandle(holder);
        if (!c.may_save)
            EXPECT_FALSE(saved);
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(saved ? 3000 : 1000)));
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    }
}

// A program that lets go of the table while the save is trying again.
TEST_F(Save, AHandleClosedDuringTheRetriesLetsTheSaveThrough)
{
    HANDLE holder = hold_open(FILE_SHARE_READ);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::thread release([holder] {
        Sleep(200);
        CloseHandle(holder);
    });
    const bool saved = write_high_scores(sample_table(4000));
    release.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(4000)));
}

TEST_F(Save, AReadOnlyTableIsKeptAsItIs)
{
    ASSERT_TRUE(SetFileAttributesA(HIGH_SCORE_FILE, FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(write_high_scores(sample_table(5000)));
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(1000)));
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    // The game's start still reads it.
    HighScoreTable read{};
    EXPECT_TRUE(read_high_scores(read));
    EXPECT_EQ(table_bytes(read), table_bytes(sample_table(1000)));
    SetFileAttributesA(HIGH_SCORE_FILE, FILE_ATTRIBUTE_NORMAL);
}

// Each step failing as a full disk or an I/O error would: the old table
// stays whole and no temporary file is left; a refused temporary file
// falls back to writing the table in place.
TEST_F(Save, EachFailingStep)
{
    struct Case {
        SaveStep fault;
        bool saved;
        std::vector<SaveStep> steps;
    };
    const std::vector<Case> cases = {
        {SaveStep::Open, true, {SaveStep::Open, SaveStep::InPlace, SaveStep::Write, SaveStep::Sync}},
        {SaveStep::Write, false, {SaveStep::Open, SaveStep::Write}},
        {SaveStep::Sync, false, {SaveStep::Open, SaveStep::Write, SaveStep::Sync}},
        {SaveStep::Rename, false, {SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Rename}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1000))));
        save_fault = c.fault;
        EXPECT_EQ(write_high_scores(sample_table(6000)), c.saved);
        save_fault = SaveStep::None;
        EXPECT_EQ(logged_steps(), c.steps);
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(c.saved ? 6000 : 1000)));
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    }
}

// The step log above is written before each step; these are Windows'
// calls themselves: the new bytes are flushed after their last write, and
// before they are moved over the table (or, written in place, at all).
TEST_F(Save, TheNewBytesAreFlushedBeforeTheyReplaceTheTableOrAfterTheyOverwriteIt)
{
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "written in place" : "replaced");
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1000))));
        const uint64_t table = win_file_id(L"brax-hiscore.dat");
        ASSERT_NE(table, 0u);

        save_fault = in_place ? SaveStep::Open : SaveStep::None;
        win_file_calls_start();
        ASSERT_TRUE(write_high_scores(sample_table(5)));
        const std::vector<WinFileCall> calls = win_file_calls_stop();
        save_fault = SaveStep::None;

        // The file that ends up as the table: the one moved over it, or
        // the table itself.
        size_t move_at = calls.size();
        for (size_t i = 0; i < calls.size(); i++)
            if (calls[i].kind == WinFileCall::Move && calls[i].to == L"brax-hiscore.dat")
                move_at = i;
        ASSERT_EQ(move_at == calls.size(), in_place) << "a move over the table only when replacing";
        const uint64_t saved = in_place ? table : calls[move_at].file;
        size_t last_write = calls.size(), flush_after = calls.size();
        for (size_t i = 0; i < move_at; i++) {
            if (calls[i].file != saved)
                continue;
            if (calls[i].kind == WinFileCall::Write)
                last_write = i, flush_after = calls.size();
            if (calls[i].kind == WinFileCall::Flush && last_write < i && flush_after == calls.size())
                flush_after = i;
        }
        ASSERT_NE(last_write, calls.size()) << "the table's bytes were never written";
        EXPECT_NE(flush_after, calls.size()) << "the new bytes were not flushed after their last write"
                                             << (in_place ? "" : " and before the move");
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(5)));
    }
}

// A flush that Windows refuses (a disk gone, an I/O error) fails the save;
// a replace leaves the old table whole and no temporary file.
TEST_F(Save, AFailedFlushFailsTheSave)
{
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "written in place" : "replaced");
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1000))));
        save_fault = in_place ? SaveStep::Open : SaveStep::None;
        win_file_calls_start(FlushAnswer::Fails);
        const bool saved = write_high_scores(sample_table(7000));
        const std::vector<WinFileCall> calls = win_file_calls_stop();
        save_fault = SaveStep::None;
        EXPECT_FALSE(saved);
        if (!in_place) {
            EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(1000)));
        }
        for (const WinFileCall& call : calls)
            EXPECT_NE(call.kind, WinFileCall::Move) << "moved after a failed flush";
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    }
}

TEST(SaveInPlace, AMissingTableIsNotCreatedInPlace)
{
    ScratchDir dir;
    save_fault = SaveStep::Open;
    EXPECT_FALSE(write_default_high_scores());
    save_fault = SaveStep::None;
    EXPECT_FALSE(exists(HIGH_SCORE_FILE));
}

namespace {

void say_exit_handler_ran(int status)
{
    std::fprintf(stderr, "exit handler ran with %d\n", status);
    std::fflush(stderr);
}

// A shut-down that never ends, as SDL's can on a device that is gone.
void block_in_exit(int status)
{
    watch_exit(status);
    std::fprintf(stderr, "exit blocked\n");
    std::fflush(stderr);
    Sleep(INFINITE);
}

void crash_by_null_write()
{
    sys_at_exit(say_exit_handler_ran);
    catch_fatal_signals();
    *static_cast<volatile int*>(nullptr) = 1;
}

void crash_by_division(int zero)
{
    sys_at_exit(say_exit_handler_ran);
    catch_fatal_signals();
    volatile int x = 1;
    x = x / zero;
    std::exit(x);
}

}  // namespace

TEST(Ending, ACrashEndsThroughTheExitHandlerWithItsSignalsStatus)
{
    EXPECT_EXIT(crash_by_null_write(), ::testing::ExitedWithCode(245), "exit handler ran with 245");
    EXPECT_EXIT(crash_by_division(std::atoi("0")), ::testing::ExitedWithCode(248),
                "exit handler ran with 248");
}

TEST(Ending, TheExitHandlerIsGivenTheStatusExitWasGiven)
{
    EXPECT_EXIT(
        {
            sys_at_exit(say_exit_handler_ran);
            std::exit(2);
        },
        ::testing::ExitedWithCode(2), "exit handler ran with 2");
}

// The console's events end the game with the status of the signal each
// stands for on Linux (docs/windows.md, "How it ends").
TEST(Ending, EachConsoleEventHasItsSignalsStatus)
{
    const struct {
        const char* what;
        DWORD event;
        int status;  // 0: left to Windows
    } cases[] = {
        {"Ctrl+C", CTRL_C_EVENT, 254},
        {"Ctrl+Break", CTRL_BREAK_EVENT, 254},
        {"console closed", CTRL_CLOSE_EVENT, 255},
        {"logoff", CTRL_LOGOFF_EVENT, 255},
        {"shutdown", CTRL_SHUTDOWN_EVENT, 241},
        {"an event Windows may add", 99, 0},
    };
    for (const auto& c : cases) {
        const int sig = console_event_signal(c.event);
        EXPECT_EQ(sig == 0 ? 0 : signal_status(sig), c.status) << c.what;
    }
}

TEST(Ending, TheWatchdogEndsABlockedExitWithItsStatus)
{
    EXPECT_EXIT(
        {
            sys_at_exit(block_in_exit);
            std::exit(signal_status(2));
        },
        ::testing::ExitedWithCode(254), "exit blocked");
}
