// run_dir.h -- the folders and settings a headless run needs, on every system
//
// Shared by brax-replay and the tests' scratch folders (tests/support).
#pragma once
#include <filesystem>
#include <system_error>

// Makes to a link to the folder from; where the system refuses links
// (Windows, for a player without the right to make them), a copy of it.
// False, with error set, when neither could be made.
bool link_or_copy_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& error);

// Sets the environment variable name to value unless it is already set
// (setenv(name, value, 0), which Windows' C library lacks).
void set_env_default(const char* name, const char* value);
