// kill_in_save.cpp -- a library preloaded into the handheld game (or its
// replay tool) that ends the process with SIGKILL in the middle of a
// high-score save, as the port manager's hotkey may: the kill cannot be
// caught, so whatever the save had put on the disk by then is what the
// next start finds. tests/handheld/check.sh preloads it (built by the
// handheld build only, never packed) and checks the table it leaves.
//
// BRAX_KILL_SAVE=N    the save to kill, counted from 1 (a save opens the
//                     temporary "<table>.tmp")
// BRAX_KILL_AT=POINT  where in that save:
//   open        as the temporary file is opened, before it is made
//   write       half-way through writing the rows (half of them written)
//   sync        before the temporary file is synced
//   rename      before it is renamed over the table
//   renamed     just after the rename
// Without both variables it only passes every call on.

// The library defines open and open64 both, each under its own name: with
// 64-bit file offsets the C library's header would make open open64.
#undef _FILE_OFFSET_BITS

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* TEMP_SUFFIX = ".tmp";

int save_number = 0;  // saves seen so far
int temp_fd = -1;     // the temporary file of the save being killed

bool is_temp(const char* path)
{
    const size_t n = std::strlen(path), s = std::strlen(TEMP_SUFFIX);
    return n > s && std::strcmp(path + n - s, TEMP_SUFFIX) == 0;
}

// Whether this is the save and the point to kill at.
bool armed(const char* point)
{
    const char* save = std::getenv("BRAX_KILL_SAVE");
    const char* at = std::getenv("BRAX_KILL_AT");
    return save && at && std::atoi(save) == save_number && std::strcmp(at, point) == 0;
}

[[noreturn]] void die()
{
    kill(getpid(), SIGKILL);
    for (;;)
        pause();
}

template <typename F> F next_definition(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// On armhf with 64-bit file offsets the game calls open64, elsewhere open:
// both come here (open64 is an alias) and go on to the C library's open64,
// which is open with large files allowed, the same call on 64-bit systems.
extern "C" int open(const char* path, int flags, ...)
{
    using Open = int (*)(const char*, int, ...);
    static Open real = next_definition<Open>("open64");
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    const bool temp = (flags & O_CREAT) && is_temp(path);
    if (temp) {
        save_number++;
        if (armed("open"))
            die();
    }
    int fd = real(path, flags, mode);
    if (temp)
        temp_fd = fd;
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static auto real = next_definition<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd >= 0 && fd == temp_fd && armed("write")) {
        real(fd, bytes, count / 2);
        die();
    }
    return real(fd, bytes, count);
}

extern "C" int fsync(int fd)
{
    static auto real = next_definition<int (*)(int)>("fsync");
    if (fd >= 0 && fd == temp_fd && armed("sync"))
        die();
    return real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static auto real = next_definition<int (*)(const char*, const char*)>("rename");
    const bool temp = is_temp(from);
    if (temp && armed("rename"))
        die();
    int result = real(from, to);
    if (temp && armed("renamed"))
        die();
    return result;
}
