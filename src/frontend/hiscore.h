// hiscore.h -- the ten-row high-score table and its 80-byte file
#pragma once
#include <array>
#include <cstdint>

// One row, 8 bytes in memory and in the file: up to three characters and
// a zero byte, then the score as a little-endian signed 32-bit integer.
struct HighScoreEntry {
    char name[4];
    int32_t score;
};
static_assert(sizeof(HighScoreEntry) == 8, "a row is 8 bytes in the file");

constexpr int HIGH_SCORE_ROWS = 10;
using HighScoreTable = std::array<HighScoreEntry, HIGH_SCORE_ROWS>;

// The table, row 0 the best. All zero until loaded.
extern HighScoreTable high_scores;

// The file, in the working directory.
constexpr const char* HIGH_SCORE_FILE = "brax-hiscore.dat";

// Reads the ten rows from the file; true only when all ten were read.
bool read_high_scores(HighScoreTable& table);

// Saves the ten rows so that a crash at any moment leaves the old file or
// the new one whole; true when the new one is in place.
bool write_high_scores(const HighScoreTable& table);

// The steps of a save, for tests that make one of them fail: when
// save_fault names a step, that step fails as a full disk or an I/O error
// would, and the save cleans up as it does after a real failure. Always
// SaveStep::None in the game.
enum class SaveStep { None, Open, Write, Sync, Rename };
extern SaveStep save_fault;

// Writes the built-in default table to the file (memory is untouched).
bool write_default_high_scores();

// Start-up: reads the table, or writes the defaults and reads them back.
void load_high_scores();
