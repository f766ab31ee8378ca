// save_win.cpp -- save_replacing on Windows
//
// The bytes go to "<file>.tmp" beside the file, FlushFileBuffers puts them
// on the disk, and MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH puts the temporary file in the file's place in
// one step that returns only once the move is on the disk: a crash or a
// power cut leaves the old file or the new one.
//   - A file marked read-only is not replaced (the player asked for it to
//     be kept): the save fails and the file stays as it is, as a file on
//     Linux that a player may not write in a folder it may not write.
//   - A file another program holds open without letting others delete it
//     (an editor, a virus scanner looking at the new file) refuses the
//     replace for a moment: the replace is tried again for about a second,
//     then the save fails with the old file whole.
//   - A folder that refuses the temporary file (a shared folder) but whose
//     file is writable gets the file overwritten in place and flushed, as
//     on Linux.
#include "platform/save.h"

#include <windows.h>

#include <string>

namespace {

// How long and how often a refused replace is tried again.
constexpr int REPLACE_TRIES = 20;
constexpr DWORD REPLACE_RETRY_MS = 50;

std::wstring wide(const char* text)
{
    std::wstring out;
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
        out.resize(static_cast<size_t>(n - 1));
    }
    return out;
}

// Writes all size bytes to file, flushes them to the disk and closes it;
// false when any step fails. file is closed either way.
bool write_whole_and_close(HANDLE file, const unsigned char* bytes, size_t size)
{
    bool written = reach_save_step(SaveStep::Write);
    const unsigned char* next = bytes;
    size_t left = size;
    while (written && left > 0) {
        DWORD n = 0;
        if (!WriteFile(file, next, static_cast<DWORD>(left), &n, nullptr) || n == 0)
            written = false;
        next += n;
        left -= n;
    }
    written = written && SetEndOfFile(file);
    const bool flushed = written && reach_save_step(SaveStep::Sync) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    return flushed && closed;
}

// Overwrites the existing file with bytes and flushes it: for a folder
// that refuses the temporary file. Never creates the file.
bool write_in_place(const std::wstring& path, const unsigned char* bytes, size_t size)
{
    if (!reach_save_step(SaveStep::InPlace))
        return false;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && write_whole_and_close(file, bytes, size);
}

// Moves temp over target in one step, trying again while another handle
// on target refuses it.
bool replace(const std::wstring& temp, const std::wstring& target)
{
    if (!reach_save_step(SaveStep::Rename))
        return false;
    for (int attempt = 0; attempt < REPLACE_TRIES; attempt++) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION)
            return false;
        Sleep(REPLACE_RETRY_MS);
    }
    return false;
}

}  // namespace

bool save_replacing(const char* name, const unsigned char* bytes, size_t size)
{
    const std::wstring target = wide(name);
    const std::wstring temp = target + L".tmp";
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool had_file = attributes != INVALID_FILE_ATTRIBUTES;
    if (had_file && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;

    HANDLE file = reach_save_step(SaveStep::Open) ? CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr,
                                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                                  : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE)
        return had_file && write_in_place(target, bytes, size);
    if (write_whole_and_close(file, bytes, size) && replace(temp, target))
        return true;
    DeleteFileW(temp.c_str());
    return false;
}
