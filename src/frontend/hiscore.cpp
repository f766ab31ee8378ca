// hiscore.cpp -- the ten-row high-score table and its 80-byte file
#include "frontend/hiscore.h"
#include "platform/sys.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

HighScoreTable high_scores{};
SaveStep save_fault = SaveStep::None;
SaveLog save_log{};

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

// Notes that a save reached step; false when a test made that step fail.
bool reach(SaveStep step)
{
    if (save_log.count < static_cast<int>(save_log.steps.size()))
        save_log.steps[save_log.count++] = step;
    return save_fault != step;
}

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

// The file a save replaces: the table, or the file at the end of its chain
// of symbolic links (a relative link counts from the link's own folder).
// Empty for a chain that loops.
std::string save_target()
{
    std::string path = HIGH_SCORE_FILE;
    for (int hops = 0; hops < 40; hops++) {
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0)
            return path;
        link[n] = '\0';
        size_t slash = path.rfind('/');
        if (link[0] == '/' || slash == std::string::npos)
            path = link;
        else
            path = path.substr(0, slash + 1) + link;
    }
    return "";
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of bytes to fd, across short writes; false on an error.
bool write_all(int fd, const FileBytes& bytes)
{
    if (!reach(SaveStep::Write)) {
        errno = ENOSPC;
        return false;
    }
    const unsigned char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        next += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes bytes the whole of fd's file, puts it on the disk and closes fd;
// false when any step fails (a close can be the first to report a lost
// write). fd is closed either way.
bool write_whole_and_close(int fd, const FileBytes& bytes)
{
    bool written = write_all(fd, bytes) && ftruncate(fd, bytes.size()) == 0;
    bool synced = written && reach(SaveStep::Sync) && fsync(fd) == 0;
    bool closed = close(fd) == 0;
    return synced && closed;
}

// Makes a rename in folder durable. Best effort: some file systems refuse
// to sync a folder, and the new table is already in place by then.
void sync_folder(const std::string& folder)
{
    if (!reach(SaveStep::SyncFolder))
        return;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Gives the new file at fd the old table's owner and permission bits.
// False when the owner could not be kept (only root may give a file away).
bool keep_owner_and_mode(int fd, const struct stat& old)
{
    struct stat made;
    bool owner_kept = fstat(fd, &made) == 0 &&
                      ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                       fchown(fd, old.st_uid, old.st_gid) == 0);
    fchmod(fd, old.st_mode & 07777);
    return owner_kept;
}

// Overwrites the existing table at path with bytes and syncs it: the plain
// save, for when a replace is refused. Never creates the file.
bool write_in_place(const std::string& path, const FileBytes& bytes)
{
    int fd = reach(SaveStep::InPlace) ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    return fd >= 0 && write_whole_and_close(fd, bytes);
}

// Whether this process may write the file at path itself (its effective
// ids, as a set-group-id games binary has).
bool writable(const std::string& path)
{
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The save itself, on the working directory's file system.
bool save_table(const HighScoreTable& table)
{
    if (table_left_alone)
        return false;
    std::string target = save_target();
    if (target.empty())
        return false;
    FileBytes bytes{};
    encode_table(table, bytes);

    struct stat old;
    bool had_table = stat(target.c_str(), &old) == 0;
    std::string temp = target + ".tmp";
    // O_NOFOLLOW: a link planted under the temporary name is not written
    // through.
    int fd = reach(SaveStep::Open)
                 ? open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)
                 : -1;
    if (fd < 0)
        return had_table && write_in_place(target, bytes);
    if (had_table && !keep_owner_and_mode(fd, old) && writable(target)) {
        close(fd);
        unlink(temp.c_str());
        return write_in_place(target, bytes);
    }

    bool replaced = write_whole_and_close(fd, bytes) && reach(SaveStep::Rename) &&
                    std::rename(temp.c_str(), target.c_str()) == 0;
    if (!replaced) {
        unlink(temp.c_str());
        return false;
    }
    sync_folder(folder_of(target));
    return true;
}

}  // namespace

bool read_high_scores(HighScoreTable& table)
{
    return read_table(table) == ReadResult::Whole;
}

bool write_high_scores(const HighScoreTable& table)
{
    save_log = {};
    const bool saved = save_table(table);
    // Where the working directory is not itself lasting storage (a web
    // browser's), the new table is copied to it now.
    if (saved)
        sys_keep_saved_files();
    return saved;
}

bool write_default_high_scores()
{
    return write_high_scores(default_table());
}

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
