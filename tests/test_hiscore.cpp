// test_hiscore.cpp -- the high-score table, its file and the safe save
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/hiscore.h"
#include "support/headless.h"

namespace {

// Row bytes as the file holds them: the name's four bytes, then the score
// little-endian.
std::string row_bytes(const char (&name)[4], int32_t score)
{
    std::string bytes(name, 4);
    for (int i = 0; i < 4; i++)
        bytes += static_cast<char>((static_cast<uint32_t>(score) >> (8 * i)) & 0xFF);
    return bytes;
}

const std::string DEFAULT_FILE =
    std::string("KXV\0\xE8\x03\0\0", 8) + std::string("QEN\0\x84\x03\0\0", 8) +
    std::string("YPV\0\x20\x03\0\0", 8) + std::string("GUZ\0\xBC\x02\0\0", 8) +
    std::string("WZK\0\x58\x02\0\0", 8) + std::string("R Y\0\xF4\x01\0\0", 8) +
    std::string("QXF\0\x90\x01\0\0", 8) + std::string("N U\0\x2C\x01\0\0", 8) +
    std::string("C X\0\x90\x01\0\0", 8) + std::string("ZOT\0\x2C\x01\0\0", 8);

std::string table_bytes(const HighScoreTable& table)
{
    return std::string(reinterpret_cast<const char*>(table.data()), sizeof(HighScoreTable));
}

HighScoreTable sample_table(int32_t base)
{
    HighScoreTable t{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::snprintf(t[i].name, sizeof t[i].name, "%c%c%c", 'A' + i, 'B' + i, 'C' + i);
        t[i].score = base - i;
    }
    return t;
}

bool exists(const char* path) { return access(path, F_OK) == 0; }

}  // namespace

TEST(HighScoreFile, FirstStartWritesTheDefaultsAndReadsThemBack)
{
    ScratchDir dir;
    high_scores = {};
    ChildResult child = run_in_child([] { load_high_scores(); });
    EXPECT_EQ(child.out, "Start: load_high_scores\nFinish: load_high_scores\n");
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), DEFAULT_FILE);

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
    std::string short_file = table_bytes(sample_table(5000)).substr(0, 79);
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, short_file));
    high_scores = {};
    EXPECT_FALSE(read_high_scores(high_scores));
    // The whole records read before the short end are already in place.
    EXPECT_EQ(high_scores[8].score, 5000 - 8);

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
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), long_file);
}

TEST(HighScoreFile, ScoresAreLittleEndianSigned)
{
    struct Case {
        std::string bytes;
        int32_t score;
    };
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
    ASSERT_EQ(rmdir((dir.path() + "/gone").c_str()), 0);
    high_scores = {};
    ChildResult child = run_in_child([] {
        load_high_scores();
        std::fflush(stdout);
        std::fprintf(stdout, "%s", table_bytes(high_scores) == std::string(80, '\0') ? "zero" : "not zero");
    });
    EXPECT_EQ(child.err, "Error saving High Score Table\n");
    EXPECT_EQ(child.out, "Start: load_high_scores\nFinish: load_high_scores\nzero");
    EXPECT_FALSE(write_high_scores(sample_table(1)));
}

TEST(HighScoreSave, WritesExactlyTheTableAndNoTemporaryFile)
{
    ScratchDir dir;
    ASSERT_TRUE(write_file(HIGH_SCORE_FILE, "an older and longer file that the save replaces whole......."
                                            "........................................"));
    HighScoreTable t = sample_table(42);
    t[3].score = -7;
    ASSERT_TRUE(write_high_scores(t));
    std::string expected;
    for (const HighScoreEntry& row : t)
        expected += row_bytes(row.name, row.score);
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), expected);
    EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
}

TEST(HighScoreSave, AFailureAtAnyStepLeavesThePreviousFileWhole)
{
    for (SaveStep step : {SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        ScratchDir dir;
        ASSERT_TRUE(write_high_scores(sample_table(900)));
        const std::string before = read_file(HIGH_SCORE_FILE);

        save_fault = step;
        bool saved = write_high_scores(sample_table(5));
        save_fault = SaveStep::None;

        EXPECT_FALSE(saved);
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), before);
        EXPECT_FALSE(exists("brax-hiscore.dat.tmp"));
        // The next save goes through.
        EXPECT_TRUE(write_high_scores(sample_table(5)));
        EXPECT_EQ(read_file(HIGH_SCORE_FILE), table_bytes(sample_table(5)));
    }
}

TEST(HighScoreSave, AFailedFirstSaveCreatesNoTable)
{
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

TEST(HighScoreSave, WritingTheDefaultsLeavesMemoryAlone)
{
    ScratchDir dir;
    high_scores = sample_table(77);
    ASSERT_TRUE(write_default_high_scores());
    EXPECT_EQ(read_file(HIGH_SCORE_FILE), DEFAULT_FILE);
    EXPECT_EQ(table_bytes(high_scores), table_bytes(sample_table(77)));
}
