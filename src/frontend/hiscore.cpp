// hiscore.cpp -- the ten-row high-score table and its 80-byte file
#include "frontend/hiscore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

HighScoreTable high_scores{};
SaveStep save_fault = SaveStep::None;

namespace {

// The save is written here first and renamed over the table only once it
// is whole on the disk.
constexpr const char* TEMP_FILE = "brax-hiscore.dat.tmp";

struct DefaultRow {
    const char* name;
    int32_t score;
};

// Not in descending order: the last two rows repeat 400 and 300.
constexpr DefaultRow DEFAULT_ROWS[HIGH_SCORE_ROWS] = {
    {"KXV", 1000}, {"QEN", 900}, {"YPV", 800}, {"GUZ", 700}, {"WZK", 600},
    {"R Y", 500},  {"QXF", 400}, {"N U", 300}, {"C X", 400}, {"ZOT", 300},
};

bool fails_at(SaveStep step) { return save_fault == step; }

// Writes all of bytes to fd, across short writes; false on an error.
bool write_all(int fd, const char* bytes, size_t size)
{
    if (fails_at(SaveStep::Write)) {
        errno = ENOSPC;
        return false;
    }
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Puts the temporary file's contents on the disk and closes it; false when
// either fails (a close can be the first to report a lost write).
bool sync_and_close(int fd)
{
    bool synced = !fails_at(SaveStep::Sync) && fsync(fd) == 0;
    bool closed = close(fd) == 0;
    return synced && closed;
}

// Makes the rename itself durable. Best effort: some file systems refuse
// to sync a directory, and the new table is already in place by then.
void sync_working_directory()
{
    int dir = open(".", O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return;
    fsync(dir);
    close(dir);
}

}  // namespace

bool read_high_scores(HighScoreTable& table)
{
    FILE* file = std::fopen(HIGH_SCORE_FILE, "rb");
    if (!file)
        return false;
    size_t rows = std::fread(table.data(), sizeof(HighScoreEntry), HIGH_SCORE_ROWS, file);
    std::fclose(file);
    return rows == HIGH_SCORE_ROWS;
}

bool write_high_scores(const HighScoreTable& table)
{
    int fd = fails_at(SaveStep::Open) ? -1
                                       : open(TEMP_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;

    const char* bytes = reinterpret_cast<const char*>(table.data());
    bool written = write_all(fd, bytes, sizeof(HighScoreEntry) * HIGH_SCORE_ROWS);
    bool on_disk = written ? sync_and_close(fd) : (close(fd), false);
    bool in_place = on_disk && !fails_at(SaveStep::Rename) &&
                    std::rename(TEMP_FILE, HIGH_SCORE_FILE) == 0;
    if (!in_place) {
        unlink(TEMP_FILE);
        return false;
    }
    sync_working_directory();
    return true;
}

bool write_default_high_scores()
{
    HighScoreTable defaults{};
    for (int i = 0; i < HIGH_SCORE_ROWS; i++) {
        std::memcpy(defaults[i].name, DEFAULT_ROWS[i].name, sizeof defaults[i].name);
        defaults[i].score = DEFAULT_ROWS[i].score;
    }
    return write_high_scores(defaults);
}

void load_high_scores()
{
    std::puts("Start: load_high_scores");
    if (!read_high_scores(high_scores)) {
        if (write_default_high_scores())
            read_high_scores(high_scores);
        else
            std::fprintf(stderr, "Error saving High Score Table\n");
    }
    std::puts("Finish: load_high_scores");
}
