// headless.h -- what every test needs: a headless display, the scripted
// platform, a scratch working directory and a way to watch a process end
#pragma once
#include <SDL/SDL.h>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/script.h"

// Virtual time a test may run after start_headless before the scripted
// clock ends it with status 97 (script_set_time_limit): a screen or game
// that never returns then fails in seconds. A test that needs longer sets
// its own limit.
constexpr uint32_t TEST_TIME_LIMIT_MS = 120000;

// Brings SDL up once per test program under the dummy drivers, sets the
// 320 x 240 x 16 display into `screen`, resets the script (clock at
// start_ms, no events, no keys held) and sets the time limit
// TEST_TIME_LIMIT_MS after start_ms. Call at the start of every test.
void start_headless(uint32_t start_ms = 1000);

// What a scratch directory holds when it is made.
enum class ScratchData {
    Linked,  // `data`, linked to the repository's data tree
    None,    // nothing: the test lays out what it needs
};

// A fresh scratch directory made the working directory for the object's
// life and removed after, with `data` linked to the repository's data tree
// (unless told otherwise), so that screens find their pictures and the
// high-score file lands in the scratch space.
class ScratchDir {
  public:
    explicit ScratchDir(ScratchData data = ScratchData::Linked);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dir_; }

  private:
    std::string dir_;
    std::string previous_;
};

// How a child process ended.
struct ChildResult {
    bool exited = false;  // ended through exit (else a signal)
    int status = -1;      // its exit status
    std::string out;      // what it wrote on stdout
    std::string err;      // what it wrote on stderr
    std::string report;   // the bytes of its last report_to_parent
};

// Runs body in a forked child with stdout and stderr captured; the child
// ends with exit(0) when body returns.
ChildResult run_in_child(const std::function<void()>& body);

// In a child of run_in_child: replaces the report its parent reads with
// these bytes (not appended: a child may report as it goes, and the last
// report stands, even when a time limit ends the child later).
void report_bytes_to_parent(const void* bytes, size_t size);

// A child's results, as one struct of plain data (numbers, flags, char
// arrays) written whole and read back whole: no text to parse.
template <class Report> void report_to_parent(const Report& report)
{
    static_assert(std::is_trivially_copyable_v<Report>, "a report is plain data");
    report_bytes_to_parent(&report, sizeof report);
}

// The child's last report into *report; false (and *report unchanged)
// when the child made none of this size.
template <class Report> bool read_report(const ChildResult& child, Report* report)
{
    static_assert(std::is_trivially_copyable_v<Report>, "a report is plain data");
    if (child.report.size() != sizeof(Report))
        return false;
    std::memcpy(static_cast<void*>(report), child.report.data(), sizeof(Report));
    return true;
}

// A new 32-bit surface (bytes R, G, B, A) filled with one RGBA value.
SDL_Surface* make_rgba_surface(int w, int h, uint32_t rgba_bytes = 0);

// The raw value of pixel (x, y) of a surface of any depth (for a 32-bit
// surface with bytes R, G, B, A: R | G << 8 | B << 16 | A << 24 on this
// little-endian machine). The one place tests read a surface's memory.
uint32_t pixel_at(SDL_Surface* surface, int x, int y);

// The colour at (x, y) of a surface of any depth, as 0xRRGGBB.
uint32_t colour_at(SDL_Surface* surface, int x, int y);

// Sets pixel (x, y) of a 32-bit surface to the raw value.
void put_pixel32(SDL_Surface* surface, int x, int y, uint32_t value);

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes a whole file; false on failure.
bool write_file(const std::string& path, const std::string& bytes);
