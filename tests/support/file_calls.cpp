// file_calls.cpp -- the process's own write, fsync and rename calls (file_calls.h)
//
// A test program that uses this links these definitions of write, fsync
// and rename ahead of the C library's: the game's code in the program
// calls them, and they call on to the next definition (the sanitizer's or
// the C library's), found with dlsym(RTLD_NEXT).
#include "support/file_calls.h"

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool recording = false;
void (*sync_hook)() = nullptr;
std::vector<FileCall> calls;

template <typename F> F next_definition(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void note_fd(FileCall::Kind kind, int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0)
        calls.push_back({kind, st.st_ino, st.st_dev, ""});
}

}  // namespace

void file_calls_start(void (*on_sync)())
{
    calls.clear();
    sync_hook = on_sync;
    recording = true;
}

std::vector<FileCall> file_calls_stop()
{
    recording = false;
    sync_hook = nullptr;
    return calls;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static auto real = next_definition<ssize_t (*)(int, const void*, size_t)>("write");
    if (recording && fd > 2) {
        recording = false;  // nothing below may record itself
        note_fd(FileCall::Write, fd);
        recording = true;
    }
    return real(fd, bytes, count);
}

extern "C" int fsync(int fd)
{
    static auto real = next_definition<int (*)(int)>("fsync");
    if (recording) {
        recording = false;
        note_fd(FileCall::Sync, fd);
        if (sync_hook)
            sync_hook();
        recording = true;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static auto real = next_definition<int (*)(const char*, const char*)>("rename");
    struct stat st;
    if (recording && stat(from, &st) == 0)
        calls.push_back({FileCall::Rename, st.st_ino, st.st_dev, to});
    return real(from, to);
}
