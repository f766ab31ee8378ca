// table_support.h -- high-score tables for the save's tests
#pragma once
#include <cstdint>
#include <string>

#include "frontend/hiscore.h"

// The table's bytes as memory holds them (the file's on a little-endian
// machine).
std::string table_bytes(const HighScoreTable& table);

// Ten rows "ABC", "BCD", ... scoring base, base - 1, ...: a table unlike
// the default one, different for each base.
HighScoreTable sample_table(int32_t base);
