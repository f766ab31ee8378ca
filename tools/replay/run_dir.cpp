// run_dir.cpp -- the folders and settings a headless run needs, on every system
#include "run_dir.h"

#include <cstdlib>
#include <list>
#include <string>

bool link_or_copy_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& error)
{
    namespace fs = std::filesystem;
    fs::create_directory_symlink(from, to, error);
    if (!error)
        return true;
    error.clear();
    fs::copy(from, to, fs::copy_options::recursive, error);
    return !error;
}

void set_env_default(const char* name, const char* value)
{
    if (std::getenv(name))
        return;
    // putenv keeps the string it is given for the rest of the run.
    static std::list<std::string> settings;
    settings.push_back(std::string(name) + "=" + value);
    putenv(settings.back().data());
}
