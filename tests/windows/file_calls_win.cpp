// file_calls_win.cpp -- the process's own file calls of Windows, recorded (file_calls_win.h)
//
// A program that uses this is linked with -Wl,--wrap for the three calls'
// import pointers (__imp_WriteFile and the others, which the calls of
// code compiled against windows.h go through): each reference in the
// program reaches the pointer defined here instead, whose function notes
// the call and goes on through the real import (__real___imp_...).
#include "windows/file_calls_win.h"

#include <windows.h>

namespace {

bool recording = false;
FlushAnswer flush_answer = FlushAnswer::Windows;
std::vector<WinFileCall> calls;

uint64_t id_of(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return 0;
    return (uint64_t(info.dwVolumeSerialNumber) << 48) ^ (uint64_t(info.nFileIndexHigh) << 32) ^
           info.nFileIndexLow;
}

}  // namespace

extern "C" {
extern decltype(&WriteFile) __real___imp_WriteFile;
extern decltype(&FlushFileBuffers) __real___imp_FlushFileBuffers;
extern decltype(&MoveFileExW) __real___imp_MoveFileExW;
}

namespace {

BOOL WINAPI noted_write(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (recording && GetFileType(file) == FILE_TYPE_DISK)
        calls.push_back({WinFileCall::Write, id_of(file), L""});
    return __real___imp_WriteFile(file, bytes, size, written, overlapped);
}

BOOL WINAPI noted_flush(HANDLE file)
{
    if (recording) {
        calls.push_back({WinFileCall::Flush, id_of(file), L""});
        if (flush_answer == FlushAnswer::Fails) {
            SetLastError(ERROR_IO_DEVICE);
            return FALSE;
        }
    }
    return __real___imp_FlushFileBuffers(file);
}

BOOL WINAPI noted_move(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (recording)
        calls.push_back({WinFileCall::Move, win_file_id(from), to ? to : L""});
    return __real___imp_MoveFileExW(from, to, flags);
}

}  // namespace

extern "C" {
decltype(&WriteFile) __wrap___imp_WriteFile = noted_write;
decltype(&FlushFileBuffers) __wrap___imp_FlushFileBuffers = noted_flush;
decltype(&MoveFileExW) __wrap___imp_MoveFileExW = noted_move;
}

void win_file_calls_start(FlushAnswer flush)
{
    calls.clear();
    flush_answer = flush;
    recording = true;
}

std::vector<WinFileCall> win_file_calls_stop()
{
    recording = false;
    flush_answer = FlushAnswer::Windows;
    return calls;
}

uint64_t win_file_id(const wchar_t* path)
{
    HANDLE file =
        CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const uint64_t id = id_of(file);
    CloseHandle(file);
    return id;
}
