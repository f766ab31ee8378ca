// save_posix.cpp -- save_replacing on a POSIX system (Linux, the handheld, the browser)
//
// The file is written to "<file>.tmp" beside it, synced, renamed over the
// file and the folder synced. The file keeps its permission bits and,
// where the process may give it, its owner. A symbolic link stays a link:
// the save replaces the file it points to. When the folder refuses the
// temporary file (a shared games folder) but the file itself is writable,
// or when a replace could not keep the file's owner, the file is
// overwritten in place and synced instead.
#include "platform/save.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save replaces: name, or the file at the end of its chain of
// symbolic links (a relative link counts from the link's own folder).
// Empty for a chain that loops.
std::string save_target(const char* name)
{
    std::string path = name;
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

// Writes all size bytes to fd, across short writes; false on an error.
bool write_all(int fd, const unsigned char* bytes, size_t size)
{
    if (!reach_save_step(SaveStep::Write)) {
        errno = ENOSPC;
        return false;
    }
    const unsigned char* next = bytes;
    size_t left = size;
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
bool write_whole_and_close(int fd, const unsigned char* bytes, size_t size)
{
    bool written = write_all(fd, bytes, size) && ftruncate(fd, static_cast<off_t>(size)) == 0;
    bool synced = written && reach_save_step(SaveStep::Sync) && fsync(fd) == 0;
    bool closed = close(fd) == 0;
    return synced && closed;
}

// Makes a rename in folder durable. Best effort: some file systems refuse
// to sync a folder, and the new file is already in place by then.
void sync_folder(const std::string& folder)
{
    if (!reach_save_step(SaveStep::SyncFolder))
        return;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Gives the new file at fd the old file's owner and permission bits.
// False when the owner could not be kept (only root may give a file away).
bool keep_owner_and_mode(int fd, const struct stat& old)
{
    struct stat made;
    bool owner_kept = fstat(fd, &made) == 0 && ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                                                fchown(fd, old.st_uid, old.st_gid) == 0);
    fchmod(fd, old.st_mode & 07777);
    return owner_kept;
}

// Overwrites the existing file at path with bytes and syncs it: the plain
// save, for when a replace is refused. Never creates the file.
bool write_in_place(const std::string& path, const unsigned char* bytes, size_t size)
{
    int fd = reach_save_step(SaveStep::InPlace) ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    return fd >= 0 && write_whole_and_close(fd, bytes, size);
}

// Whether this process may write the file at path itself (its effective
// ids, as a set-group-id games binary has).
bool writable(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

}  // namespace

bool save_replacing(const char* name, const unsigned char* bytes, size_t size)
{
    std::string target = save_target(name);
    if (target.empty())
        return false;

    struct stat old;
    bool had_file = stat(target.c_str(), &old) == 0;
    std::string temp = target + ".tmp";
    // O_NOFOLLOW: a link planted under the temporary name is not written
    // through.
    int fd = reach_save_step(SaveStep::Open)
                 ? open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)
                 : -1;
    if (fd < 0)
        return had_file && write_in_place(target, bytes, size);
    if (had_file && !keep_owner_and_mode(fd, old) && writable(target)) {
        close(fd);
        unlink(temp.c_str());
        return write_in_place(target, bytes, size);
    }

    bool replaced = write_whole_and_close(fd, bytes, size) && reach_save_step(SaveStep::Rename) &&
                    std::rename(temp.c_str(), target.c_str()) == 0;
    if (!replaced) {
        unlink(temp.c_str());
        return false;
    }
    sync_folder(folder_of(target));
    return true;
}
