// file_calls.h -- the process's own write, fsync and rename calls, recorded
// as they reach the C library, for tests of the order a save makes them in
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

struct FileCall {
    enum Kind { Write, Sync, Rename } kind;
    ino_t inode;  // the file written, synced or renamed (a rename: the file moved)
    dev_t device;
    std::string path;  // a rename's new name; empty otherwise
};

// Starts recording (forgetting earlier calls). on_sync, when given, runs
// inside every recorded fsync, before the real one: a test's way to act in
// the middle of a save.
void file_calls_start(void (*on_sync)() = nullptr);

// Stops recording and gives back the calls since file_calls_start, in order.
std::vector<FileCall> file_calls_stop();
