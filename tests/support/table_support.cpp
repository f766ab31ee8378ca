// table_support.cpp -- high-score tables for the save's tests
#include "support/table_support.h"

#include <cstdio>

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
