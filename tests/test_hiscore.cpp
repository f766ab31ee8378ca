// test_hiscore.cpp -- the high-score table, its file and the safe save
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frontend/hiscore.h"
#include "platform/save_faults.h"
#include "support/file_calls.h"
#include "support/headless.h"
#include "support/table_support.h"

namespace {

// Row bytes as the file holds them: the name's four bytes, then the score
// little-endian.
std::string row_bytes(const char (&name)[4], int32_t score)
{
    // The parameter is a reference to an array of four, so the terminating zero is part of the
    // row. The length is passed because a plain C string conversion would stop at that zero and
    // give three bytes.
    std::string bytes(name, 4);
    // The cast to unsigned keeps the shifts and masks well defined for negative scores. 1000 is
    // 0x3E8 and gives E8 03 00 00; -7 is 0xFFFFFFF9 and gives F9 FF FF FF.
    for (int i = 0; i < 4; i++)
        bytes += static_cast<char>((static_cast<uint32_t>(score) >> (8 * i)) & 0xFF);
    return bytes;
}

// Ten rows of eight bytes, 80 in all. Each literal needs its explicit length, since the zeros
// inside it would otherwise end the string early. The first score, E8 03, is 0x03E8 = 1000. The
// rows are not sorted by score: the eighth holds 300 and the ninth 400, and the file must match
// this order byte for byte.
const std::string DEFAULT_FILE = std::string("KXV\0\xE8\x03\0\0", 8) + std::string("QEN\0\x84\x03\0\0", 8) +
                                 std::string("YPV\0\x20\x03\0\0", 8) + std::string("GUZ\0\xBC\x02\0\0", 8) +
                                 std::string("WZK\0\x58\x02\0\0", 8) + std::string("R Y\0\xF4\x01\0\0", 8) +
                                 std::string("QXF\0\x90\x01\0\0", 8) + std::string("N U\0\x2C\x01\0\0", 8) +
                                 std::string("C X\0\x90\x01\0\0", 8) + std::string("ZOT\0\x2C\x01\0\0", 8);

// access follows symbolic links, so a link whose target is missing counts as not existing.
bool exists(const char* path) { return access(path, F_OK) == 0; }

// Masks off the file type and leaves the permission, set-id and sticky bits. A failed stat gives
// 0, which none of the modes expected by the tests equals.
mode_t file_mode(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

// The unprivileged user that root's test runs become.
constexpr uid_t NOBODY = 65534;

// In this (child) process: runs body as a player who is not root, dropping
// root's rights to the user nobody first. Returns body's report, or one
// starting with "skip" when the rights cannot be dropped.
std::string as_a_player_here(const std::function<std::string()>& body)
{
    // The order matters: supplementary groups and group ids go first, because once the user id is
    // dropped the process may no longer change them. The setres calls replace the real, effective
    // and saved ids together, so body cannot get root's rights back. A caller who is not root
    // skips all three calls and runs body as is.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
                           setresuid(NOBODY, NOBODY, NOBODY) != 0))
        return std::string("skip: cannot drop to an unprivileged user: ") + std::strerror(errno);
    return body();
}

// Runs body in a child process as a player who is not root; its report.
std::string as_a_player(const std::function<std::string()>& body)
{
    ChildResult child = run_in_child([&body] {
        std::fputs(as_a_player_here(body).c_str(), stdout);
        // No leak check at exit: it cannot watch a process that gave up
        // root's rights.
        std::fflush(stdout);
        // _exit does not flush the stdio buffers, so without the fflush before it the report could
        // be lost.
        _exit(0);
    });
    // The report travels as the child's standard output, so anything body prints itself ends up in
    // it too. The child's error output is dropped here.
    return child.out;
}

}  // namespace

TEST(HighScoreFile, FirstStartWritesTheDefaultsAndReadsThemBack)
{
    ScratchDir dir;
    high_scores = {};
    ChildResult child = run_in_child([] { load_high_scores(); });
    EXPECT_EQ(child.out, "Start: load_high_scores\nFinish: load_high_scores\n");
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), DEFAULT_FILE);

    // The first load ran in a child, so this process still has the cleared table. This load has to
    // fill it from the file the child left behind.
    load_high_scores();
    EXPECT_EQ(table_bytes(high_scores), DEFAULT_FILE);
    EXPECT_STREQ(high_scores[0].name, "KXV");
    EXPECT_EQ(high_scores[0].score, 1000);
    EXPECT_STREQ(high_scores[9].name, "ZOT");
    EXPECT_EQ(high_scores[9].score, 300);
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreFile, AShortFileIsReplacedByTheDefaults)
{
    ScratchDir dir;
    // A full table is 80 bytes, so 79 cuts off just the last byte of the tenth row. Rows 0 to 8
    // stay whole, and row 8 holds 5000 - 8 = 4992.
    std::string short_file = table_bytes(sample_table(5000)).substr(0, 79);
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, short_file));
    high_scores = {};
    EXPECT_FALSE(read_high_scores(high_scores));
    // The whole records read before the short end are already in place.
    EXPECT_EQ(high_scores[8].score, 5000 - 8);

    // The failed read has left sample rows in the table, so the load must overwrite memory as well
    // as the file. Leftover rows would show in the comparison with the defaults.
    load_high_scores();
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), DEFAULT_FILE);
    EXPECT_EQ(table_bytes(high_scores), DEFAULT_FILE);
}

TEST(HighScoreFile, ALongerFileIsReadAndKept)
{
    ScratchDir dir;
    std::string long_file = table_bytes(sample_table(7000)) + "trailing bytes";
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, long_file));
    high_scores = {};
    load_high_scores();
    EXPECT_EQ(table_bytes(high_scores), long_file.substr(0, 80));
    // The load must take the first 80 bytes without saving them back, as a save would cut off the
    // tail.
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), long_file);
}

TEST(HighScoreFile, ScoresAreLittleEndianSigned)
{
    struct Case {
        std::string bytes;
        int32_t score;
    };
    // The byte patterns tell the byte order and the sign apart: E8 03 00 00 is 1000 only when the
    // lowest byte comes first, and 00 00 00 80 is 0x80000000, the smallest signed value.
    const Case cases[] = {
        {std::string("\xE8\x03\x00\x00", 4), 1000},
        {std::string("\xFF\xFF\xFF\xFF", 4), -1},
        {std::string("\x00\x00\x00\x80", 4), INT32_MIN},
        {std::string("\xFF\xFF\xFF\x7F", 4), INT32_MAX},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string file;
        for (int i = 0; i < HIGH_SCORE_ROWS; i++)
            file += std::string("XYZ\0", 4) + c.bytes;
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, file));
        HighScoreTable t{};
        ASSERT_TRUE(read_high_scores(t));
        for (const HighScoreEntry& row : t)
            EXPECT_EQ(row.score, c.score);
        // And back to the same bytes.
        ASSERT_TRUE(write_high_scores(t));
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), file);
    }
}

TEST(HighScoreFile, NoFileLeavesTheTableAlone)
{
    ScratchDir dir;
    // The table starts out filled, so a read that cleared it before finding no file would be
    // noticed.
    HighScoreTable t = sample_table(100);
    EXPECT_FALSE(read_high_scores(t));
    EXPECT_EQ(table_bytes(t), table_bytes(sample_table(100)));
}

TEST(HighScoreFile, AnUnwritablePlaceReportsAndKeepsAnAllZeroTable)
{
    ScratchDir dir;
    // A working directory that no longer exists: nothing can be read or
    // created there, even by root.
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // The full path is needed because the working directory is now inside the folder being
    // removed. The process, and the child it starts later, keep that removed folder as their
    // working directory.
    ASSERT_EQ(rmdir((dir.path() + "/gone").c_str()), 0);
    high_scores = {};
    ChildResult child = run_in_child([] {
        load_high_scores();
        std::fflush(stdout);
        std::fprintf(stdout, "%s", table_bytes(high_scores) == std::string(80, '\0') ? "zero" : "not zero");
    });
    EXPECT_EQ(child.err, "Error saving High Score Table\n");
    // Text, not a report: the verdict must come after the loader's trace.
    EXPECT_EQ(child.out, "Start: load_high_scores\nFinish: load_high_scores\nzero");
    // This runs in the parent, whose working directory is gone as well, so a direct save has to
    // fail too.
    EXPECT_FALSE(write_high_scores(sample_table(1)));
}

TEST(HighScoreSave, WritesExactlyTheTableAndNoTemporaryFile)
{
    ScratchDir dir;
    // The old content is longer than 80 bytes, so a save that only overwrote the start would leave
    // a tail behind.
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, "an older and longer file that the save replaces whole......."
                                            "........................................"));
    HighScoreTable t = sample_table(42);
    // A negative score checks the sign bytes on the way out. The expected bytes come from
    // row_bytes, which works them out separately from table_bytes.
    t[3].score = -7;
    ASSERT_TRUE(write_high_scores(t));
    std::string expected;
    for (const HighScoreEntry& row : t)
        expected += row_bytes(row.name, row.score);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), expected);
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreSave, PutsTheNewTableOnTheDiskBeforeItReplacesTheOld)
{
    ScratchDir dir;
    ASSERT_TRUE(write_high_scores(sample_table(900)));
    // Syncing before the rename keeps a crash from leaving the table's name on a file whose bytes
    // never reached the disk. The folder is synced last because the rename changes the folder's
    // entry, not the file's contents.
    const std::vector<SaveStep> order = {SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Rename,
                                         SaveStep::SyncFolder};
    EXPECT_EQ(logged_steps(), order) << "write, sync, rename, then sync the folder";
}

// The step log above is written before each call; these are the calls
// themselves, as the C library gets them.
TEST(HighScoreSave, TheNewBytesAreSyncedBeforeTheyReplaceTheTableOrAfterTheyOverwriteIt)
{
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "written in place" : "replaced");
        ScratchDir dir;
        ASSERT_TRUE(write_high_scores(sample_table(900)));
        struct stat table, folder;
        // The inode is noted before the second save: writing in place keeps it, while a
        // replacement brings in another file with its own inode.
        ASSERT_EQ(stat(HIGH_SCORE_FILE, &table), 0);
        ASSERT_EQ(stat(".", &folder), 0);

        // A failure injected at Open refuses the temporary file, which pushes the save onto its
        // in-place path. None leaves the normal replace path.
        save_fault = in_place ? SaveStep::Open : SaveStep::None;
        file_calls_start();
        ASSERT_TRUE(write_high_scores(sample_table(5)));
        std::vector<FileCall> calls = file_calls_stop();
        save_fault = SaveStep::None;

        // The file that ends up as the table: the one renamed over it, or
        // the table itself.
        size_t rename_at = calls.size();
        // An index equal to calls.size() means "not found", here and for the two indexes further
        // down. If several renames hit the table, the last one counts.
        for (size_t i = 0; i < calls.size(); i++)
            if (calls[i].kind == FileCall::Rename && calls[i].path == HIGH_SCORE_FILE)
                rename_at = i;
        // This must stop the test on a mismatch, because the next line indexes calls with
        // rename_at when replacing.
        ASSERT_EQ(rename_at == calls.size(), in_place) << "a rename over the table only when replacing";
        const ino_t saved = in_place ? table.st_ino : calls[rename_at].inode;
        auto is = [&](size_t i, FileCall::Kind kind, ino_t inode) {
            return calls[i].kind == kind && calls[i].inode == inode;
        };
        size_t last_write = calls.size(), sync_after = calls.size();
        // Only calls before the rename count; in place, rename_at is the end of the list, so all
        // are looked at. Each write clears sync_after, so a sync counts only after the last write.
        // With writes at 1 and 3 and syncs at 2 and 4, the sync at 2 is forgotten at 3 and the
        // result is 4.
        for (size_t i = 0; i < rename_at; i++) {
            if (is(i, FileCall::Write, saved))
                last_write = i, sync_after = calls.size();
            if (is(i, FileCall::Sync, saved) && last_write < i && sync_after == calls.size())
                sync_after = i;
        }
        ASSERT_NE(last_write, calls.size()) << "the table's bytes were never written";
        EXPECT_NE(sync_after, calls.size()) << "the new bytes were not synced after their last write"
                                            << (in_place ? "" : " and before the rename");
        if (!in_place) {
            bool folder_synced = false;
            // The search starts past the rename, since an earlier sync of the folder would not
            // cover the new entry.
            for (size_t i = rename_at + 1; i < calls.size(); i++)
                folder_synced |= is(i, FileCall::Sync, folder.st_ino);
            EXPECT_TRUE(folder_synced) << "the folder was not synced after the rename";
        }
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(5)));
    }
}

TEST(HighScoreSave, AFailureAtAnyStepOfTheReplaceLeavesThePreviousFileWhole)
{
    // Open is left out because its failure does not fail the save when a table exists: the table
    // is then written in place.
    for (SaveStep step : {SaveStep::Write, SaveStep::Sync, SaveStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        ScratchDir dir;
        ASSERT_TRUE(write_high_scores(sample_table(900)));
        const std::string before = read_file(HIGH_SCORE_FILE);

        save_fault = step;
        bool saved = write_high_scores(sample_table(5));
        // The injected failure is shared state and stays set until cleared. It is reset before the
        // checks so that the retry below and the next round's first save can succeed.
        save_fault = SaveStep::None;

        EXPECT_FALSE(saved);
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), before);
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
        // The next save goes through.
        EXPECT_TRUE(write_high_scores(sample_table(5)));
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(5)));
    }
}

TEST(HighScoreSave, AFolderThatRefusesTheTemporaryFileGetsTheTableWrittenInPlace)
{
    ScratchDir dir;
    // The old file is longer than a table, so the in-place write must also cut it down to 80
    // bytes.
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(900)) + "and a longer tail"));
    save_fault = SaveStep::Open;
    bool saved = write_high_scores(sample_table(5));
    save_fault = SaveStep::None;
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(5)));
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    // There is no Rename or SyncFolder here, because the folder's entry for the table does not
    // change.
    const std::vector<SaveStep> order = {SaveStep::Open, SaveStep::InPlace, SaveStep::Write, SaveStep::Sync};
    EXPECT_EQ(logged_steps(), order) << "written, then synced";
}

TEST(HighScoreSave, AFailedFirstSaveCreatesNoTable)
{
    // Open belongs in this list, unlike in the replace test: with no table to fall back on, a
    // refused temporary file makes the whole save fail.
    for (SaveStep step : {SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        ScratchDir dir;
        save_fault = step;
        EXPECT_FALSE(write_default_high_scores());
        save_fault = SaveStep::None;
        EXPECT_FALSE(exists(HIGH_SCORE_FILE));
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
    }
}

TEST(HighScoreSave, ALinkToTheTableStaysALinkAndItsTargetGetsTheTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, points to
        std::string table;                                       // the file saved into
    };
    // A relative link is resolved from the folder that holds it. In the chain, store/link points
    // to ../store/scores.dat, which goes up from store and back into it; resolved from the working
    // directory it would lead outside the scratch folder.
    const Case cases[] = {
        {"relative link", {{"brax-hiscore.dat", "store/scores.dat"}}, "store/scores.dat"},
        {"chain of links",
         {{"brax-hiscore.dat", "store/link"}, {"store/link", "../store/scores.dat"}},
         "store/scores.dat"},
        {"absolute link", {{"brax-hiscore.dat", "@/store/scores.dat"}}, "store/scores.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        ASSERT_EQ(mkdir("store", 0755), 0);
        for (const auto& [name, to] : c.links) {
            // A leading @ stands for the scratch folder's path, which is known only at run time.
            std::string target = to[0] == '@' ? dir.path() + to.substr(1) : to;
            ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
        }
        // A dangling link at first start: the defaults go where it points.
        load_high_scores();
        EXPECT_EQ(read_file(c.table), DEFAULT_FILE);

        ASSERT_TRUE(write_high_scores(sample_table(321)));
        EXPECT_EQ(read_file(c.table), table_bytes(sample_table(321)));
        for (const auto& link : c.links) {
            struct stat st;
            // lstat looks at the link itself; stat would follow it and report the target, even if
            // the link were intact.
            ASSERT_EQ(lstat(link.first.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first << " is still a link";
        }
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
        EXPECT_FALSE(exists((c.table + ".tmp").c_str())) << "no temporary file beside the target";
    }
}

TEST(HighScoreSave, TheTableKeepsItsPermissionBits)
{
    for (mode_t mode : {0600, 0640, 0664, 0666}) {
        // The trace prints the mode in decimal, so 0600 shows as 384 and 0666 as 438.
        SCOPED_TRACE(mode);
        ScratchDir dir;
        ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1))));
        // chmod sets the exact bits, while a mode given at creation is reduced by the umask. Under
        // a umask of 022, a fresh file asked for with 0666 gets 0644, so the save has to carry the
        // bits over itself.
        ASSERT_EQ(chmod(HIGH_SCORE_FILE, mode), 0);
        ASSERT_TRUE(write_high_scores(sample_table(2)));
        EXPECT_EQ(file_mode(HIGH_SCORE_FILE), mode);
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(2)));
    }
}

TEST(HighScoreSave, RootKeepsTheTablesOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    ScratchDir dir;
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1))));
    // A file created by root belongs to root, so a replacement keeps this owner and group only if
    // the save sets them.
    ASSERT_EQ(chown(HIGH_SCORE_FILE, NOBODY, NOBODY), 0);
    ASSERT_TRUE(write_high_scores(sample_table(2)));
    struct stat st;
    ASSERT_EQ(stat(HIGH_SCORE_FILE, &st), 0);
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
}

// The cases below need a player who is not root: root may write anywhere.
// Under root (as in CI) each runs in a child that drops to the unprivileged
// user nobody; a test run by a player runs them as that player.

TEST(HighScoreShared, ARefusedFolderWithAWritableTableStillSavesTheNewScore)
{
    ScratchDir dir;
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1))));
    ASSERT_EQ(chmod(HIGH_SCORE_FILE, 0666), 0);
    // Without write permission on the folder a player cannot create or rename files in it, but
    // opening the existing table for writing depends on the table's own mode, 0666.
    ASSERT_EQ(chmod(".", 0555), 0);
    std::string report =
        as_a_player([] { return std::string(write_high_scores(sample_table(2)) ? "saved" : "lost"); });
    // Write permission comes back before any skip or check can leave the test, so that the
    // folder's contents can be removed again.
    chmod(".", 0755);
    if (report.rfind("skip", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "saved");
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(2)));
    EXPECT_EQ(file_mode(HIGH_SCORE_FILE), 0666u);
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreShared, ATableThePlayerMayNotGiveAwayIsWrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a table that belongs to another user, which only root can make";
    ScratchDir dir;
    // Anyone may create files here, so a temporary file is possible. It would belong to the
    // player, though, and renaming it over the table would change the table's owner.
    ASSERT_EQ(chmod(".", 0777), 0);
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, table_bytes(sample_table(1))));
    ASSERT_EQ(chmod(HIGH_SCORE_FILE, 0666), 0);
    std::string report =
        as_a_player([] { return std::string(write_high_scores(sample_table(2)) ? "saved" : "lost"); });
    if (report.rfind("skip", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "saved");
    struct stat st;
    ASSERT_EQ(stat(HIGH_SCORE_FILE, &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "still root's, so every player can go on saving";
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(2)));
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreShared, AnUnreadableTableIsReportedAndLeftAlone)
{
    ScratchDir dir;
    ASSERT_EQ(chmod(".", 0777), 0);
    const std::string kept = table_bytes(sample_table(4000));
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, kept));
    // Root's and unreadable for others; for a player running the test, the
    // player's own and unreadable even for its owner.
    ASSERT_EQ(chmod(HIGH_SCORE_FILE, geteuid() == 0 ? 0600 : 0200), 0);
    // The child is started directly, not through as_a_player, because the test also needs its
    // error output.
    ChildResult child = run_in_child([] {
        std::string report = as_a_player_here([] {
            load_high_scores();
            std::fflush(stdout);
            bool defaults = table_bytes(high_scores) == DEFAULT_FILE;
            // This save must be refused although the folder admits new files and, when a player
            // runs the test, mode 0200 even allows writing to the table. Otherwise scores that
            // could not be read would be lost.
            bool saved = write_high_scores(sample_table(9));
            return std::string(defaults ? "defaults" : "other") + (saved ? " saved" : " not saved");
        });
        std::fprintf(stdout, "%s", report.c_str());
        std::fflush(stdout);
        _exit(0);
    });
    if (child.out.find("skip") != std::string::npos)
        GTEST_SKIP() << child.out;
    EXPECT_EQ(child.out, "Start: load_high_scores\nFinish: load_high_scores\ndefaults not saved");
    // Only the start of the message is fixed; rfind with position 0 tests for a prefix and leaves
    // the rest of the wording open.
    EXPECT_EQ(child.err.rfind("Cannot read the high score table brax-hiscore.dat (Permission denied)", 0), 0u)
        << child.err;
    EXPECT_EQ(child.err.back(), '\n');
    // A player running the test has no read permission under 0200, so it is restored before the
    // contents are compared.
    chmod(HIGH_SCORE_FILE, 0600);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), kept) << "the file is left as it was";
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreSave, WritingTheDefaultsLeavesMemoryAlone)
{
    ScratchDir dir;
    // The table in memory differs from the defaults, so a writer that went through high_scores
    // would be caught by the last check.
    high_scores = sample_table(77);
    ASSERT_TRUE(write_default_high_scores());
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), DEFAULT_FILE);
    EXPECT_EQ(table_bytes(high_scores), table_bytes(sample_table(77)));
}
