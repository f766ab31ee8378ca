// save.h -- putting a small file's new bytes in place of the old in one step
//
// The high-score table's save (frontend/hiscore.cpp) hands its 80 bytes to
// save_replacing. Chosen at link time with the operating system:
// save_posix.cpp (Linux, the handheld, the browser) or save_win.cpp.
#pragma once
#include <array>
#include <cstddef>

// The steps of a save, in the order they run: Open (the temporary file),
// Write, Sync, Rename, SyncFolder; or, in place, InPlace (opening the
// file itself), Write, Sync. On Windows Rename is the replace, which also
// puts the folder's entry on the disk, so there is no SyncFolder.
enum class SaveStep { None, Open, Write, Sync, Rename, SyncFolder, InPlace };

// For tests: when save_fault names a step, that step fails as a refused
// folder, a full disk or an I/O error would, and the save goes on as it
// does after a real failure. Always SaveStep::None in the game.
extern SaveStep save_fault;

// For tests: the steps the last save reached, in order.
struct SaveLog {
    std::array<SaveStep, 8> steps;
    int count;
};
extern SaveLog save_log;

// Notes that a save reached step; false when a test made that step fail.
// Called by the save_replacing of each system.
bool save_reach(SaveStep step);

// Makes bytes the whole content of the file name (relative to the working
// directory); true when the new content is on the disk.
//
// The bytes are written to "<file>.tmp" beside it, put on the disk, and
// the temporary file replaces the file in one step, so a crash at any
// moment leaves the old content or the new one whole. A failed save
// leaves no temporary file. Each system's details (links, owners, a
// folder that refuses the temporary file, a file another program holds
// open) are in its file. save_log is cleared by the caller.
bool save_replacing(const char* name, const unsigned char* bytes, size_t size);
