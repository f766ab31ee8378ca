// save.h -- putting a small file's new bytes in place of the old in one step
//
// The high-score table's save (frontend/hiscore.cpp) hands its 80 bytes to
// save_replacing. Chosen at link time with the operating system:
// save_posix.cpp (Linux, the handheld, the browser) or save_win.cpp.
#pragma once
#include <cstddef>

// The steps of a save, in the order they run: Open (the temporary file),
// Write, Sync, Rename, SyncFolder; or, in place, InPlace (opening the
// file itself), Write, Sync. On Windows Rename is the replace, which also
// puts the folder's entry on the disk, so there is no SyncFolder.
enum class SaveStep { None, Open, Write, Sync, Rename, SyncFolder, InPlace };

// The save's seam, chosen at link time with the backend: sys_savesteps.cpp
// (the game: nothing is noted, no step fails) or sys_savefaults.cpp (tests
// and tools: the steps are logged and a test may make one fail; see
// save_faults.h).

// A save of the high-score table begins. Called by write_high_scores.
void begin_save();

// The save has reached step; false when that step is to fail as a refused
// folder, a full disk or an I/O error would, and the save then goes on as
// it does after a real failure. Called by the save_replacing of each
// system before each step.
bool reach_save_step(SaveStep step);

// Makes bytes the whole content of the file name (relative to the working
// directory); true when the new content is on the disk.
//
// The bytes are written to "<file>.tmp" beside it, put on the disk, and
// the temporary file replaces the file in one step, so a crash at any
// moment leaves the old content or the new one whole. A failed save
// leaves no temporary file. Each system's details (links, owners, a
// folder that refuses the temporary file, a file another program holds
// open) are in its file. The caller begins the save (begin_save).
bool save_replacing(const char* name, const unsigned char* bytes, size_t size);
