// file_calls_win.h -- the process's own WriteFile, FlushFileBuffers and
// MoveFileExW calls, recorded as they reach Windows, for tests of the
// order a save makes them in (the Windows counterpart of file_calls.h)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WinFileCall {
    enum Kind { Write, Flush, Move } kind;
    uint64_t file;    // the file written, flushed or moved: its volume and index
    std::wstring to;  // a move's new name; empty otherwise
};

// How the recorded calls answer.
enum class FlushAnswer {
    Windows,  // as Windows does
    Fails,    // a failed flush (ERROR_IO_DEVICE), the bytes not on the disk
};

// Starts recording (forgetting earlier calls).
void win_file_calls_start(FlushAnswer flush = FlushAnswer::Windows);

// Stops recording and gives back the calls since win_file_calls_start.
std::vector<WinFileCall> win_file_calls_stop();

// The volume and index of the file at path (as WinFileCall::file); 0 when
// it cannot be opened.
uint64_t win_file_id(const wchar_t* path);
