// table_support.cpp -- high-score tables for the tests (table_support.h)
#include "support/table_support.h"

#include <cstdio>
#include <cstring>

// The scores are not in descending order: row 7 holds 300 and row 8 holds 400. Expect these rows
// by position, and do not sort a table before comparing it with them.
const std::vector<TableRow> DEFAULT_ROWS = {{"KXV", 1000}, {"QEN", 900}, {"YPV", 800}, {"GUZ", 700},
                                            {"WZK", 600},  {"R Y", 500}, {"QXF", 400}, {"N U", 300},
                                            {"C X", 400},  {"ZOT", 300}};

HighScoreTable make_table(const std::vector<TableRow>& rows)
{
    HighScoreTable t{};
    for (size_t i = 0; i < rows.size() && i < t.size(); i++) {
        // strncpy fills the rest of the name with zeros, so equal rows give equal bytes in
        // table_bytes. A name as long as the field would get no terminator.
        std::strncpy(t[i].name, rows[i].name, sizeof t[i].name);
        t[i].score = rows[i].score;
    }
    return t;
}

std::string table_bytes(const HighScoreTable& table)
{
    // The explicit length keeps the zero bytes inside names and scores, where a plain C string
    // would stop.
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

HighScoreTable lowly_table()
{
    HighScoreTable table{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::snprintf(table[i].name, sizeof table[i].name, "L%02d", i);
        table[i].score = -1;
    }
    return table;
}

std::vector<SaveStep> logged_steps()
{
    // Only the first count entries belong to the log.
    return std::vector<SaveStep>(save_log.steps.begin(), save_log.steps.begin() + save_log.count);
}
