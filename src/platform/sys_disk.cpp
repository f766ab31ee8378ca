// sys_disk.cpp -- the files kept between runs, where the working directory is on a disk
//
// Linked by the desktop and handheld game and by the scripted backend of
// tests and tools: the game's folder is the working directory it was
// started in, and a save that returned has already put the table on the
// disk. The web backend (sys_web.cpp) has its own.
#include "platform/sys.h"

void sys_prepare_files(const char*) {}

void sys_keep_saved_files() {}
