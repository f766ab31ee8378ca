// hiscore.cpp -- the ten-row high-score table and its 80-byte file
#include "frontend/hiscore.h"
#include "platform/save.h"
#include "platform/sys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

HighScoreTable high_scores{};

namespace {

using FileBytes = std::array<unsigned char, HIGH_SCORE_FILE_SIZE>;

struct DefaultRow {
    const char* name;
    int32_t score;
};

// Not in descending order: the last two rows repeat 400 and 300.
constexpr DefaultRow DEFAULT_ROWS[HIGH_SCORE_ROWS] = {
    {"KXV", 1000}, {"QEN", 900}, {"YPV", 800}, {"GUZ", 700}, {"WZK", 600},
    {"R Y", 500},  {"QXF", 400}, {"N U", 300}, {"C X", 400}, {"ZOT", 300},
};

// Set by load_high_scores when the table exists but could not be opened:
// no save of this run may replace it.
bool table_left_alone = false;

// ---- the file's bytes --------------------------------------------------

void encode_table(const HighScoreTable& table, FileBytes& bytes)
{
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        unsigned char* row = &bytes[8 * i];
        std::memcpy(row, table[i].name, 4);
        uint32_t score = static_cast<uint32_t>(table[i].score);
        for (int b = 0; b < 4; b++)
            row[4 + b] = static_cast<unsigned char>(score >> (8 * b));
    }
}

// Decodes the first rows whole rows of bytes into table.
void decode_rows(const FileBytes& bytes, int rows, HighScoreTable& table)
{
    for (int i = 0; i < rows; i++) {
        const unsigned char* row = &bytes[8 * i];
        std::memcpy(table[i].name, row, 4);
        uint32_t score = 0;
        for (int b = 0; b < 4; b++)
            score |= static_cast<uint32_t>(row[4 + b]) << (8 * b);
        table[i].score = static_cast<int32_t>(score);
    }
}

HighScoreTable default_table()
{
    HighScoreTable defaults{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::memcpy(defaults[i].name, DEFAULT_ROWS[i].name, sizeof defaults[i].name);
        defaults[i].score = DEFAULT_ROWS[i].score;
    }
    return defaults;
}

enum class ReadResult { Whole, Short, Missing, Unopenable };

ReadResult read_table(HighScoreTable& table)
{
    FILE* file = std::fopen(HIGH_SCORE_FILE, "rb");
    if (!file)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unopenable;
    FileBytes bytes{};
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    decode_rows(bytes, static_cast<int>(got / 8), table);
    return got == bytes.size() ? ReadResult::Whole : ReadResult::Short;
}

// ---- saving ------------------------------------------------------------

// The save itself (platform/save.h): the file is replaced in one step.
bool save_table(const HighScoreTable& table)
{
    if (table_left_alone)
        return false;
    FileBytes bytes{};
    encode_table(table, bytes);
    return save_replacing(HIGH_SCORE_FILE, bytes.data(), bytes.size());
}

}  // namespace

bool read_high_scores(HighScoreTable& table) { return read_table(table) == ReadResult::Whole; }

bool write_high_scores(const HighScoreTable& table)
{
    begin_save();
    const bool saved = save_table(table);
    // Where the working directory is not itself lasting storage (a web
    // browser's), the new table is copied to it now.
    if (saved)
        sys_keep_saved_files();
    return saved;
}

bool write_default_high_scores() { return write_high_scores(default_table()); }

void load_high_scores()
{
    std::puts("Start: load_high_scores");
    table_left_alone = false;
    switch (read_table(high_scores)) {
    case ReadResult::Whole:
        break;
    case ReadResult::Unopenable:
        std::fprintf(stderr,
                     "Cannot read the high score table %s (%s): playing with the default "
                     "table and leaving the file as it is\n",
                     HIGH_SCORE_FILE, std::strerror(errno));
        high_scores = default_table();
        table_left_alone = true;
        break;
    case ReadResult::Short:
    case ReadResult::Missing:
        if (write_default_high_scores())
            read_high_scores(high_scores);
        else
            std::fprintf(stderr, "Error saving High Score Table\n");
        break;
    }
    std::puts("Finish: load_high_scores");
}
