// table_support.h -- high-score tables for the tests of the save, the
// leaderboard, the initials entry and the whole program
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/hiscore.h"
#include "platform/save_faults.h"

// One row of a table as a test spells it: a name of up to three letters.
struct TableRow {
    const char* name;
    int32_t score;
};

// The table the game starts with when it finds no file, row by row.
extern const std::vector<TableRow> DEFAULT_ROWS;

// A table whose first rows are rows, the rest zero.
HighScoreTable make_table(const std::vector<TableRow>& rows);

// The table's bytes as memory holds them (the file's on a little-endian
// machine).
std::string table_bytes(const HighScoreTable& table);

// Ten rows "ABC", "BCD", ... scoring base, base - 1, ...: a table unlike
// the default one, different for each base.
HighScoreTable sample_table(int32_t base);

// Ten rows "L00" to "L09" scoring -1: every score of a game gets in, and
// the table on disk shows whether a run saved.
HighScoreTable lowly_table();

// The steps the last save took, in order (save_log).
std::vector<SaveStep> logged_steps();
