// hiscore.h -- the ten-row high-score table and its 80-byte file
#pragma once
#include <array>
#include <cstdint>

#include "platform/save.h"

// One row, 8 bytes: up to three characters and a zero byte, then the
// score. In the file the score is a little-endian signed 32-bit integer
// on every machine; in memory it is a plain int32_t.
struct HighScoreEntry {
    char name[4];
    int32_t score;
};
static_assert(sizeof(HighScoreEntry) == 8, "a row is 8 bytes in the file");

constexpr int HIGH_SCORE_ROWS = 10;
using HighScoreTable = std::array<HighScoreEntry, HIGH_SCORE_ROWS>;

// The table, row 0 the best. All zero until loaded.
extern HighScoreTable high_scores;

// The file, in the working directory: the ten rows in table order.
constexpr const char* HIGH_SCORE_FILE = "brax-hiscore.dat";
constexpr int HIGH_SCORE_FILE_SIZE = 8 * HIGH_SCORE_ROWS;

// Reads the ten rows from the file; true only when all ten were read. The
// whole rows before a short end have replaced the first rows of table.
bool read_high_scores(HighScoreTable& table);

// Saves the ten rows; true when the new table is on the disk. Called after
// every initials entry and by write_default_high_scores.
//
// The table replaces the file in one step (save_replacing, platform/
// save.h), so a crash at any moment leaves the old table or the new one
// whole; on Linux the file keeps its permission bits, its owner where the
// process may give it, and a symbolic link stays a link. A failed save
// leaves no temporary file. In a web browser a save that succeeded is then
// copied to the browser's storage before this returns
// (sys_keep_saved_files).
bool write_high_scores(const HighScoreTable& table);

// Writes the built-in default table to the file (memory is untouched).
bool write_default_high_scores();

// Start-up, called once by the title sequence: reads the table, or writes
// the defaults and reads them back. A table that exists but cannot be
// opened (its permissions) is reported on stderr and left alone for the
// whole run: the game plays with the default rows in memory and saves
// nothing over it.
void load_high_scores();
